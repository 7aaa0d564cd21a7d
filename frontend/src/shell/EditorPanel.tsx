// The page view's frame. The page editor is not part of this build: the panel keeps the
// navigation and identity rules of the page view and says so.
import { useEffect, useState } from "react";
import { getNote, primaryModifier, withShortcut } from "../api";

export interface EditorPanelProps {
  noteId: string | null;
  folderId: string | null;
  onBack: () => void;
  onOpenPage: (id: string) => void;
  onNewPage: () => void;
  onPageDeleted: () => void;
  onOpenNote: (id: string, folderId?: string | null) => void;
  onOpenFolder: (id: string) => void;
}

export function EditorPanel({ noteId, folderId, onBack, onNewPage }: EditorPanelProps) {
  const [title, setTitle] = useState<string | null>(null);
  const [notebook, setNotebook] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    if (noteId) getNote(noteId).then((n) => live && setTitle(n.title || "Untitled")).catch(() => {});
    if (folderId) getNote(folderId).then((n) => live && setNotebook(n.title || "Untitled")).catch(() => {});
    return () => {
      live = false;
    };
  }, [noteId, folderId]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const primary = primaryModifier(event);
      if (event.key === "Escape" || (primary && event.key.toLowerCase() === "w")) {
        event.preventDefault();
        onBack();
      } else if (primary && !event.shiftKey && !event.altKey && event.key.toLowerCase() === "n" && folderId !== null) {
        // Inside a notebook, Ctrl+N starts the next page of that notebook.
        event.preventDefault();
        onNewPage();
      }
    };
    const onMouse = (event: MouseEvent) => {
      if (event.button === 3) onBack();
    };
    window.addEventListener("keydown", onKey);
    window.addEventListener("mouseup", onMouse);
    return () => {
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("mouseup", onMouse);
    };
  }, [onBack, onNewPage, folderId]);

  return (
    <div className="page-fade flex h-full flex-col bg-slate-50 dark:bg-slate-950" data-testid="editor-panel" data-note-id={noteId ?? ""} data-folder-id={folderId ?? ""}>
      <header className="flex items-center gap-3 border-b border-slate-200 px-4 py-2.5 dark:border-slate-800">
        <button
          type="button"
          title={withShortcut("exit", "Back to Home")}
          aria-label="Back to Home"
          onClick={onBack}
          className="flex items-center gap-1.5 rounded-lg px-2.5 py-1.5 text-sm font-medium text-slate-600 hover:bg-slate-200/70 dark:text-slate-300 dark:hover:bg-slate-800"
        >
          <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round">
            <path d="M12 4l-6 6 6 6" />
          </svg>
          Home
        </button>
        {notebook && <span className="rounded-md bg-violet-100 px-2 py-0.5 text-xs font-medium text-violet-700 dark:bg-violet-950 dark:text-violet-300">{notebook}</span>}
        <span className="truncate text-sm font-semibold text-slate-800 dark:text-slate-100">{noteId ? title ?? "" : "New page"}</span>
      </header>
      <div className="page-zoom-scroll flex flex-1 items-center justify-center overflow-auto p-8">
        <div className="max-w-md rounded-2xl border border-dashed border-slate-300 bg-white/70 p-8 text-center dark:border-slate-700 dark:bg-slate-900/60">
          <p className="text-base font-semibold text-slate-800 dark:text-slate-100">The page editor is not available in this build.</p>
          <p className="mt-2 text-sm text-slate-500 dark:text-slate-400">Press Esc to go back to Home.</p>
        </div>
      </div>
    </div>
  );
}
