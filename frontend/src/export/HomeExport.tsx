// Export from Home around the export module: the "Download" submenu of cards and of the
// selection's menu, the progress panel, and the closing notice. The module itself (Markdown
// rendering included) is loaded the first time an export starts.
import { useCallback, useState } from "react";
import { errorText, type NoteSummary } from "../api";
import { MenuItem } from "../home/MenuItem";
import { showNotice } from "../shell/notice";
import type { HomeExportFormat } from "./labels";
import { FORMAT_LABELS } from "./labels";

interface Progress {
  label: string;
  done: number;
  total: number;
}

export function useHomeExport() {
  const [progress, setProgress] = useState<Progress | null>(null);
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

  return { progress, start, menuItems, panel: progress ? <ExportProgress progress={progress} /> : null };
}

function DownloadMenu({ onChoose }: { onChoose: (format: HomeExportFormat) => void }) {
  const [open, setOpen] = useState(false);
  return (
    <div className="relative" onMouseEnter={() => setOpen(true)} onMouseLeave={() => setOpen(false)}>
      <MenuItem
        onClick={() => setOpen(!open)}
        icon={
          <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round">
            <path d="M10 3v10M6 9l4 4 4-4M4 16h12" />
          </svg>
        }
      >
        <span className="flex-1">Download</span>
        <span aria-hidden>›</span>
      </MenuItem>
      {open && (
        <div role="menu" data-testid="download-menu" className="absolute top-0 left-full z-50 -ml-1 w-40 overflow-hidden rounded-xl border border-slate-200 bg-white py-1 text-sm shadow-xl dark:border-slate-700 dark:bg-slate-900">
          {(Object.keys(FORMAT_LABELS) as HomeExportFormat[]).map((format) => (
            <MenuItem key={format} onClick={() => onChoose(format)}>
              <span className="w-10 font-mono text-xs font-semibold">{FORMAT_LABELS[format].label}</span>
              <span className="text-slate-500 dark:text-slate-400">{FORMAT_LABELS[format].hint}</span>
            </MenuItem>
          ))}
        </div>
      )}
    </div>
  );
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
        {counted ? <div className="h-full rounded bg-blue-400 transition-all" style={{ width: `${(progress.done / progress.total) * 100}%` }} /> : <div className="qn-indeterminate h-full w-1/3 rounded bg-blue-400" />}
      </div>
    </div>
  );
}
