// The Recycle Bin: every deleted page, notebook, image and media file, with sorting,
// selection, preview, restore, delete forever and empty.
import { useEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { formatBytes } from "../api";
import { isDialogOpen } from "../shell/dialogs";
import { BinIcon, CloseIcon, RestoreIcon } from "./icons";
import { plural, type BinItem, type SortKey } from "./items";
import { TrashPreview } from "./TrashPreview";
import { GRID, TrashRow } from "./TrashRow";
import { useRecycleBin } from "./useRecycleBin";

export interface RecycleBinDialogProps {
  initial: readonly BinItem[];
  onClose: () => void;
  onChanged: () => void;
}

const COLUMNS: [SortKey, string][] = [
  ["name", "Name"],
  ["type", "Type"],
  ["date", "Date deleted"],
  ["size", "Size"],
  ["expires", "Expires in"],
];

export function RecycleBinDialog({ initial, onClose, onChanged }: RecycleBinDialogProps) {
  const bin = useRecycleBin(initial, onChanged);
  const [preview, setPreview] = useState<BinItem | null>(null);
  const previewRef = useRef(preview);
  previewRef.current = preview;
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || isDialogOpen()) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      if (previewRef.current) setPreview(null);
      else closeRef.current();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  const count = bin.selected.size;
  const suffix = count > 1 ? ` (${count})` : "";
  const totalSize = bin.items.reduce((sum, item) => sum + (item.size ?? 0), 0);
  const allSelected = bin.items.length > 0 && count === bin.items.length;
  const button =
    "inline-flex items-center gap-1.5 rounded-lg border px-3 py-1.5 text-sm font-medium transition disabled:cursor-not-allowed disabled:opacity-45";

  return createPortal(
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-slate-900/40 p-4 backdrop-blur-[2px]"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Recycle Bin"
        className="relative flex h-[32rem] max-h-full w-full max-w-4xl flex-col rounded-2xl border border-slate-200 bg-white shadow-2xl dark:border-slate-700 dark:bg-slate-900"
      >
        <div className="flex items-center justify-between border-b border-slate-100 px-5 py-3 dark:border-slate-800">
          <h2 className="flex items-center gap-2 text-base font-semibold text-slate-900 dark:text-slate-100">
            <BinIcon className="h-5 w-5 text-slate-500" />
            Recycle Bin
          </h2>
          <button type="button" aria-label="Close Recycle Bin" title="Close Recycle Bin" onClick={onClose} className="rounded-md p-1.5 text-slate-400 hover:bg-slate-100 hover:text-slate-700 dark:hover:bg-slate-800 dark:hover:text-slate-200">
            <CloseIcon className="h-4 w-4" />
          </button>
        </div>

        <div className="flex items-center gap-2 px-5 pt-3 pb-2">
          <button type="button" disabled={bin.busy || count === 0} onClick={() => void bin.restore()} className={`${button} border-slate-200 bg-white text-slate-700 hover:bg-slate-50 dark:border-slate-700 dark:bg-slate-800 dark:text-slate-200 dark:hover:bg-slate-700`}>
            <RestoreIcon className="h-4 w-4" />
            Restore{suffix}
          </button>
          <button type="button" disabled={bin.busy || count === 0} onClick={() => void bin.deleteForever()} className={`${button} border-red-200 bg-white text-red-600 hover:bg-red-50 dark:border-red-900 dark:bg-slate-800 dark:text-red-400 dark:hover:bg-red-950/40`}>
            <BinIcon className="h-4 w-4" />
            Delete forever{suffix}
          </button>
          <div className="flex-1" />
          <button type="button" disabled={bin.busy || bin.items.length === 0} onClick={() => void bin.emptyAll()} className={`${button} border-transparent bg-red-600 text-white hover:bg-red-700`}>
            Empty Recycle Bin
          </button>
        </div>

        <div className={`${GRID} mx-5 border-b border-slate-100 px-2 pb-1.5 text-xs font-medium text-slate-500 dark:border-slate-800 dark:text-slate-400`} role="row">
          <input type="checkbox" aria-label="Select all" checked={allSelected} disabled={bin.items.length === 0} onChange={(event) => bin.selectAll(event.target.checked)} className="h-4 w-4 accent-blue-600" />
          {COLUMNS.map(([key, label]) => (
            <button key={key} type="button" onClick={() => bin.sortBy(key)} className="truncate text-left hover:text-slate-800 dark:hover:text-slate-200" aria-sort={bin.sort.key === key ? (bin.sort.ascending ? "ascending" : "descending") : undefined}>
              {label}
              {bin.sort.key === key && <span className="ml-1">{bin.sort.ascending ? "▲" : "▼"}</span>}
            </button>
          ))}
          <span />
        </div>

        <div className="min-h-0 flex-1 overflow-y-auto px-5 py-1" onClick={bin.clear} role="grid" aria-label="Deleted items" data-testid="trash-list">
          {bin.items.length === 0 ? (
            <div className="flex h-full flex-col items-center justify-center gap-3 text-slate-400">
              <BinIcon className="h-10 w-10" />
              <p className="text-sm">The Recycle Bin is empty.</p>
            </div>
          ) : (
            bin.sorted.map((item) => (
              <TrashRow
                key={item.id}
                item={item}
                selected={bin.selected.has(item.id)}
                onClick={(shift, toggle) => bin.click(item.id, shift, toggle)}
                onToggle={() => bin.toggleOne(item.id)}
                onPreview={() => setPreview(item)}
              />
            ))
          )}
        </div>

        <div className="flex items-center gap-3 border-t border-slate-100 px-5 py-2.5 text-xs text-slate-500 dark:border-slate-800 dark:text-slate-400" data-testid="trash-footer">
          <span className="shrink-0">
            {plural(bin.items.length, "item")} · {formatBytes(totalSize)}
            {count > 0 && ` · ${count} selected`}
          </span>
          <span className="min-w-0 flex-1 truncate">
            {bin.error ? (
              <span role="alert" className="text-red-600 dark:text-red-400">{bin.error}</span>
            ) : bin.success ? (
              <span aria-live="polite" className="text-emerald-600 dark:text-emerald-400">{bin.success}</span>
            ) : null}
          </span>
          <span className="shrink-0">Items are deleted for good after 30 days.</span>
        </div>
        {preview && <TrashPreview key={preview.id} item={preview} onClose={() => setPreview(null)} />}
      </div>
    </div>,
    document.body,
  );
}
