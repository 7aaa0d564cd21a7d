// The notebook's page list beside a notebook page: the notebook's name and subject, its pages in
// order (the open one highlighted with the title being typed), drag to reorder, rename, pin and
// delete, a new page, and the column's width and collapsed state.
import { useCallback, useEffect, useMemo, useState } from "react";
import {
  deleteNote,
  errorText,
  getFolderPanel,
  getFolderPanelWidth,
  getNote,
  listFolderPages,
  renameNote,
  saveNotebook,
  setFolderPanel,
  setFolderPanelWidth,
  setPageOrder,
  setPinned,
  type Note,
  type NoteSummary,
} from "../../api";
import { askConfirm, askText } from "../../shell/dialogs";
import { PANEL_COMPACT, PANEL_DEFAULT, clampPanelWidth, movePage } from "./notebookOrder";
import { useResizable } from "./useResizable";

export interface NotebookPanelProps {
  folderId: string;
  currentId: string | null;
  currentTitle: string;
  /** Changes whenever the open page is saved, so the list is read again. */
  reloadToken: unknown;
  compact: boolean;
  onOpenPage(id: string): void;
  onNewPage(): void;
  onRenameCurrent(title: string): void;
  onDeleteCurrent(): void;
  onMessage(message: string): void;
}

const DELETE_MESSAGE = "You can restore it from the Recycle Bin (Settings → Storage).";

export function NotebookPanel(props: NotebookPanelProps) {
  const { folderId, onMessage } = props;
  const [notebook, setNotebook] = useState<Note | null>(null);
  const [pages, setPages] = useState<NoteSummary[]>([]);
  const [open, setOpen] = useState(getFolderPanel);
  const [menu, setMenu] = useState<string | null>(null);
  const [drag, setDrag] = useState<{ id: string; over: string | null; after: boolean } | null>(null);
  const fallback = props.compact ? PANEL_COMPACT : PANEL_DEFAULT;
  const sizing = useMemo(() => ({ stored: getFolderPanelWidth(), fallback, clamp: clampPanelWidth, save: setFolderPanelWidth }), [fallback]);
  const { width, start, reset } = useResizable(sizing);

  const reload = useCallback(() => {
    Promise.all([getNote(folderId), listFolderPages(folderId)])
      .then(([nb, list]) => {
        setNotebook(nb);
        setPages(list);
      })
      .catch((e) => onMessage(errorText(e)));
  }, [folderId, onMessage]);
  useEffect(reload, [reload, props.reloadToken]);

  const toggle = (value: boolean) => {
    setOpen(value);
    setFolderPanel(value);
  };

  const rename = async (page: NoteSummary) => {
    setMenu(null);
    const isCurrent = page.id === props.currentId;
    const title = await askText({ title: "Rename page", label: "Title", initial: isCurrent ? props.currentTitle : page.title, confirmLabel: "Rename" });
    if (title === null || !title.trim()) return;
    if (isCurrent) return props.onRenameCurrent(title);
    renameNote(page.id, title).then(reload, (e) => onMessage(errorText(e)));
  };
  const pin = (page: NoteSummary) => {
    setMenu(null);
    setPinned(page.id, !page.pinned).then(reload, (e) => onMessage(errorText(e)));
  };
  const remove = async (page: NoteSummary) => {
    setMenu(null);
    if (page.id === props.currentId) return props.onDeleteCurrent();
    if (!(await askConfirm({ title: "Delete this page?", message: DELETE_MESSAGE, confirmLabel: "Delete", danger: true }))) return;
    deleteNote(page.id).then(reload, (e) => onMessage(errorText(e)));
  };
  const editNotebook = async () => {
    if (!notebook) return;
    const title = await askText({ title: "Rename notebook / change its subject", label: "Name", initial: notebook.title, confirmLabel: "Next" });
    if (title === null || !title.trim()) return;
    const subject = await askText({ title: "Rename notebook / change its subject", label: "Subject", initial: notebook.subject ?? "", confirmLabel: "Save" });
    if (subject === null) return;
    saveNotebook(notebook.id, title, subject, notebook.favorite).then(reload, (e) => onMessage(errorText(e)));
  };
  const drop = () => {
    if (!drag?.over) return setDrag(null);
    const order = movePage(pages, drag.id, drag.over, drag.after);
    setDrag(null);
    if (!order) return;
    const byId = new Map(pages.map((p) => [p.id, p]));
    setPages(order.map((id) => byId.get(id)!));
    setPageOrder(folderId, order).catch((e) => {
      onMessage(errorText(e));
      reload();
    });
  };

  if (!open) {
    return (
      <aside className="print-hidden flex w-10 shrink-0 flex-col items-center gap-2 border-r border-slate-200 py-3 dark:border-slate-800">
        <button type="button" title="Show the notebook's pages" aria-label="Show the notebook's pages" onClick={() => toggle(true)} className="rounded-lg p-1.5 text-slate-500 hover:bg-slate-200/70 dark:hover:bg-slate-800">
          <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round">
            <path d="M4 5h12M4 10h12M4 15h12" />
          </svg>
        </button>
        <button type="button" title="New page in this notebook" aria-label="New page in this notebook" onClick={props.onNewPage} className="rounded-lg p-1.5 text-slate-500 hover:bg-slate-200/70 dark:hover:bg-slate-800">
          +
        </button>
      </aside>
    );
  }

  const listed = pages.some((p) => p.id === props.currentId);
  return (
    <aside className="print-hidden relative flex shrink-0 flex-col border-r border-slate-200 bg-white/50 dark:border-slate-800 dark:bg-slate-900/40" style={{ width }} data-testid="notebook-panel">
      <div className="flex items-start gap-1 px-3 pt-3 pb-2">
        <button type="button" onClick={editNotebook} title="Rename notebook / change its subject" className="min-w-0 flex-1 text-left">
          <div className="truncate text-sm font-semibold text-violet-700 dark:text-violet-300">{notebook?.title || "Untitled"}</div>
          {notebook?.subject && <div className="truncate text-xs text-slate-500">{notebook.subject}</div>}
        </button>
        <button type="button" title="Collapse" aria-label="Collapse the page list" onClick={() => toggle(false)} className="rounded p-1 text-slate-400 hover:bg-slate-200/70 dark:hover:bg-slate-800">
          ‹
        </button>
      </div>
      <ol className="min-h-0 flex-1 overflow-y-auto px-1.5 pb-2" onDragOver={(e) => e.preventDefault()} onDrop={drop}>
        {pages.map((page) => {
          const current = page.id === props.currentId;
          const mark = drag?.over === page.id && drag.id !== page.id ? (drag.after ? "border-b-blue-500" : "border-t-blue-500") : "border-transparent";
          return (
            <li
              key={page.id}
              data-testid="notebook-page"
              data-id={page.id}
              draggable
              onDragStart={(e) => {
                e.dataTransfer.effectAllowed = "move";
                e.dataTransfer.setData("text/plain", page.id);
                setDrag({ id: page.id, over: null, after: false });
              }}
              onDragOver={(e) => {
                e.preventDefault();
                const box = e.currentTarget.getBoundingClientRect();
                const after = e.clientY > box.top + box.height / 2;
                setDrag((d) => (d ? { ...d, over: page.id, after } : d));
              }}
              onDragEnd={() => setDrag(null)}
              className={`group relative flex items-center rounded-lg border-2 ${mark} ${current ? "bg-blue-100/80 dark:bg-blue-950/60" : "hover:bg-slate-200/60 dark:hover:bg-slate-800/70"}`}
            >
              <button
                type="button"
                data-testid="notebook-page-title"
                onClick={() => !current && props.onOpenPage(page.id)}
                onDoubleClick={() => void rename(page)}
                className="min-w-0 flex-1 truncate px-2 py-1.5 text-left text-sm text-slate-700 dark:text-slate-200"
              >
                {page.pinned && <span className="mr-1 text-amber-500">•</span>}
                {(current ? props.currentTitle : page.title) || "Untitled"}
              </button>
              <button
                type="button"
                aria-label="More actions"
                title="More actions"
                onClick={() => setMenu(menu === page.id ? null : page.id)}
                className="mr-1 rounded px-1 text-slate-400 opacity-0 group-hover:opacity-100 hover:bg-slate-300/60 focus:opacity-100 dark:hover:bg-slate-700"
              >
                ⋯
              </button>
              {menu === page.id && (
                <div role="menu" className="absolute top-full right-1 z-20 w-32 rounded-lg border border-slate-200 bg-white py-1 text-sm shadow-lg dark:border-slate-700 dark:bg-slate-900">
                  <button role="menuitem" type="button" className="block w-full px-3 py-1.5 text-left hover:bg-slate-100 dark:hover:bg-slate-800" onClick={() => void rename(page)}>
                    Rename
                  </button>
                  <button role="menuitem" type="button" className="block w-full px-3 py-1.5 text-left hover:bg-slate-100 dark:hover:bg-slate-800" onClick={() => pin(page)}>
                    {page.pinned ? "Unpin" : "Pin"}
                  </button>
                  <button role="menuitem" type="button" className="block w-full px-3 py-1.5 text-left text-red-600 hover:bg-red-50 dark:hover:bg-red-950/40" onClick={() => void remove(page)}>
                    Delete
                  </button>
                </div>
              )}
            </li>
          );
        })}
        {!listed && (
          <li className="rounded-lg bg-blue-100/80 px-2 py-1.5 text-sm text-slate-600 italic dark:bg-blue-950/60 dark:text-slate-300" data-testid="notebook-page-new">
            {props.currentTitle || "Untitled"}
          </li>
        )}
      </ol>
      <button type="button" onClick={props.onNewPage} className="m-2 rounded-lg border border-dashed border-slate-300 px-2 py-1.5 text-xs font-medium text-slate-500 hover:bg-slate-100 dark:border-slate-700 dark:hover:bg-slate-800">
        New page in this notebook
      </button>
      <div className="absolute top-0 -right-1 h-full w-2 cursor-col-resize" onPointerDown={start} onDoubleClick={reset} aria-hidden />
    </aside>
  );
}
