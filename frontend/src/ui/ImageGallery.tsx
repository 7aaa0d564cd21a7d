// The gallery of images already uploaded into pages: a grid of thumbnails to pick one from.
// Used by Settings (backgrounds) and the page editor (pictures).
import { useCallback, useEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { getAssetsDir, listAssets } from "../api";
import { galleryUrl, isImagePath } from "./galleryUrl";

export interface ImageGalleryProps {
  open: boolean;
  onClose: () => void;
  /** The picked image: its stored relative path and its display address. */
  onPick: (path: string, url: string) => void;
  title?: string;
  /** Given: a footer button "Pick a file…" calls it. */
  onPickFile?: () => void;
}

export function ImageGallery({ open, onClose, onPick, title = "Choose an uploaded image", onPickFile }: ImageGalleryProps) {
  const [paths, setPaths] = useState<string[] | null>(null);
  const [dir, setDir] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  const load = useCallback(() => {
    setLoading(true);
    Promise.all([getAssetsDir(), listAssets()])
      .then(([folder, list]) => {
        setDir(folder);
        setPaths(list.filter(isImagePath));
      })
      .catch(() => {})
      .finally(() => setLoading(false));
  }, []);

  useEffect(() => {
    if (!open) return;
    load();
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopImmediatePropagation();
      closeRef.current();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [open, load]);

  if (!open) return null;
  let body;
  if (loading) body = <p className="py-10 text-center text-sm text-slate-500">Loading…</p>;
  else if (!paths || paths.length === 0)
    body = <p className="py-10 text-center text-sm text-slate-500 dark:text-slate-400">No uploaded images yet — paste or insert an image into any page and it'll show up here.</p>;
  else
    body = (
      <div className="grid grid-cols-4 gap-2 sm:grid-cols-5">
        {paths.map((path) => {
          const url = galleryUrl(path, dir);
          return (
            <button key={path} type="button" title={path} onClick={() => onPick(path, url)} className="aspect-square overflow-hidden rounded-lg border border-slate-200 bg-slate-100 hover:ring-2 hover:ring-blue-400 dark:border-slate-700 dark:bg-slate-800">
              <img src={url} alt="" loading="lazy" className="h-full w-full object-cover" />
            </button>
          );
        })}
      </div>
    );

  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-slate-900/40 p-4 backdrop-blur-[2px]" onMouseDown={(event) => event.target === event.currentTarget && onClose()}>
      <div role="dialog" aria-modal="true" aria-label={title} className="flex max-h-[32rem] w-full max-w-2xl flex-col rounded-2xl border border-slate-200 bg-white shadow-2xl dark:border-slate-700 dark:bg-slate-900">
        <div className="flex items-center justify-between gap-2 border-b border-slate-100 px-5 py-3 dark:border-slate-800">
          <h2 className="text-base font-semibold text-slate-900 dark:text-slate-100">{title}</h2>
          <div className="flex items-center gap-1">
            <button type="button" title="Refresh" aria-label="Refresh" onClick={load} className="rounded-md p-1.5 text-slate-400 hover:bg-slate-100 hover:text-slate-700 dark:hover:bg-slate-800">
              <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="1.6" aria-hidden>
                <path d="M16 10a6 6 0 11-1.8-4.3M16 3.5v3.2h-3.2" strokeLinecap="round" strokeLinejoin="round" />
              </svg>
            </button>
            <button type="button" title="Close" aria-label="Close" onClick={onClose} className="rounded-md p-1.5 text-slate-400 hover:bg-slate-100 hover:text-slate-700 dark:hover:bg-slate-800">
              <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="1.6" aria-hidden>
                <path d="M5 5l10 10M15 5L5 15" strokeLinecap="round" />
              </svg>
            </button>
          </div>
        </div>
        <div className="min-h-0 flex-1 overflow-y-auto p-4">{body}</div>
        {onPickFile && (
          <div className="flex justify-end border-t border-slate-100 px-5 py-3 dark:border-slate-800">
            <button type="button" onClick={onPickFile} className="rounded-lg border border-slate-200 px-3 py-1.5 text-sm font-medium text-slate-700 hover:bg-slate-50 dark:border-slate-600 dark:text-slate-200 dark:hover:bg-slate-800">
              Pick a file…
            </button>
          </div>
        )}
      </div>
    </div>,
    document.body,
  );
}
