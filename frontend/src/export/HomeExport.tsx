// Export from Home around the export module: the "Download" submenu of cards and of the
// selection's menu, the progress panel, and the closing notice. The module itself (Markdown
// rendering included) is loaded the first time an export starts.
import { useCallback, useSyncExternalStore } from "react";
import { errorText, type NoteSummary } from "../api";
import { showNotice } from "../shell/notice";
import { DownloadMenu } from "./DownloadMenu";
import type { HomeExportFormat } from "./labels";
import { FORMAT_LABELS } from "./labels";

interface Progress {
  label: string;
  done: number;
  total: number;
}

// The progress lives outside React's tree of views, so a page done redraws only the panel.
let current: Progress | null = null;
const listeners = new Set<() => void>();
function setProgress(next: Progress | null): void {
  current = next;
  listeners.forEach((l) => l());
}
function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The progress panel of a running export from Home (nothing when none runs). */
export function HomeExportPanel() {
  const progress = useSyncExternalStore(subscribe, () => current);
  return progress ? <ExportProgress progress={progress} /> : null;
}

export function useHomeExport() {
  const start = useCallback(async (items: readonly NoteSummary[], format: HomeExportFormat) => {
    if (items.length === 0) return;
    const label = FORMAT_LABELS[format].label;
    setProgress({ label, done: 0, total: 0 });
    try {
      const [{ exportFromHome }, { exportNotice }] = await Promise.all([import("./exportFromHome"), import("./notice")]);
      const result = await exportFromHome(items, format, (done, total) => {
        if (total > 1) setProgress({ label, done, total });
      });
      showNotice(exportNotice(result, format));
    } catch (error) {
      showNotice(`Export failed: ${errorText(error)}`);
    } finally {
      setProgress(null);
    }
  }, []);

  /** The "Download" entry for a menu over `items`; `close` closes that menu first. */
  const menuItems = useCallback(
    (items: readonly NoteSummary[], close: () => void) => (
      <DownloadMenu
        onChoose={(format) => {
          close();
          void start(items, format);
        }}
      />
    ),
    [start],
  );

  return { start, menuItems };
}

function ExportProgress({ progress }: { progress: Progress }) {
  const counted = progress.total > 1;
  const page = Math.min(progress.done + 1, progress.total);
  return (
    <div role="status" data-testid="home-export-progress" className="fixed bottom-16 left-1/2 z-40 w-64 -translate-x-1/2 rounded-xl bg-slate-900/95 px-4 py-2.5 text-sm text-white shadow-lg dark:bg-slate-100 dark:text-slate-900">
      <div className="flex items-center gap-2">
        <span className="h-2 w-2 animate-pulse rounded-full bg-blue-400" />
        <span className="flex-1">Exporting {progress.label}…</span>
        {counted && (
          <span className="tabular-nums">
            {page}/{progress.total}
          </span>
        )}
      </div>
      <div className="mt-2 h-1 overflow-hidden rounded bg-white/20 dark:bg-slate-900/20">
        {counted ? <div className="h-full origin-left rounded bg-blue-400 transition-transform" style={{ transform: `scaleX(${progress.done / progress.total})` }} /> : <div className="qn-indeterminate h-full w-1/3 rounded bg-blue-400" />}
      </div>
    </div>
  );
}
