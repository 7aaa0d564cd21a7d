// The running import, shown at the lower right above the notice.
import type { ImportProgress } from "./useImports";

export function ImportProgressPanel({ progress }: { progress: ImportProgress | null }) {
  if (!progress) return null;
  const { fileName, mode, page, total } = progress;
  const known = total > 0;
  return (
    <div
      role="status"
      aria-live="polite"
      data-testid="import-progress"
      className="fixed right-4 bottom-16 z-50 w-72 rounded-xl border border-slate-200 bg-white/95 px-4 py-3 text-sm text-slate-700 shadow-lg dark:border-slate-700 dark:bg-slate-900/95 dark:text-slate-200"
    >
      <div className="flex items-baseline justify-between gap-2">
        <span className="truncate">
          {mode === "images" ? "Rendering" : "Reading"} "{fileName}"
        </span>
        {known && (
          <span className="shrink-0 tabular-nums text-slate-500 dark:text-slate-400">
            {page}/{total}
          </span>
        )}
      </div>
      <div className="mt-2 h-1 overflow-hidden rounded-full bg-slate-200 dark:bg-slate-700">
        {known ? (
          <div className="h-full rounded-full bg-blue-600 transition-[width] dark:bg-blue-400" style={{ width: `${Math.min(100, (page / total) * 100)}%` }} />
        ) : (
          <div className="qn-indeterminate h-full w-1/3 rounded-full bg-blue-600 dark:bg-blue-400" />
        )}
      </div>
    </div>
  );
}
