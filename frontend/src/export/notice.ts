// What Home says when an export from Home has ended.
import type { ExportResult } from "./exportFromHome";
import type { HomeExportFormat } from "./labels";

import { FORMAT_LABELS } from "./labels";

export function exportNotice(result: ExportResult, format: HomeExportFormat): string {
  const label = FORMAT_LABELS[format].label;
  const { saved, failed } = result;
  if (saved.length === 0 && failed.length === 0) return "Nothing to export — the notebook has no pages.";
  if (saved.length === 0) return `Export failed: ${failed[0].error}`;
  let text = saved.length === 1 ? `Saved ${saved[0]}` : `Saved ${saved.length} ${label} files to Downloads`;
  if (failed.length > 0) text += ` — ${failed.length} failed (${failed[0].title}: ${failed[0].error})`;
  return text;
}
