// One card of Home's grid: a page or a notebook, with its menu of actions. A card renders
// again only when its own record, notebook, count, selection or menu changes; the actions are
// one object that Home keeps for its whole life.
import { memo, useRef, type ReactNode } from "react";
import { formatDateTime, isNotebook, type NoteSummary } from "../api";
import { plural, tagChip } from "./derive";
import { DotsIcon, EditIcon, NotebookIcon, StarIcon, TrashIcon } from "./icons";
import { CardMenu } from "./CardMenu";
import { MenuItem } from "./MenuItem";

/** What a card asks Home to do with its record. */
export interface CardActions {
  open: (item: NoteSummary) => void;
  toggleSelect: (item: NoteSummary) => void;
  contextMenu: (item: NoteSummary, x: number, y: number) => void;
  toggleMenu: (item: NoteSummary) => void;
  closeMenu: () => void;
  favorite: (item: NoteSummary) => void;
  edit: (item: NoteSummary) => void;
  delete: (item: NoteSummary) => void;
  /** Entries of other features, shown before Delete. */
  menuExtra?: (item: NoteSummary) => ReactNode;
}

export interface NoteCardProps {
  item: NoteSummary;
  notebook?: NoteSummary;
  pageCount: number;
  selected: boolean;
  menuOpen: boolean;
  actions: CardActions;
}

export const NoteCard = memo(function NoteCard({ item, notebook, pageCount, selected, menuOpen, actions }: NoteCardProps) {
  const folder = isNotebook(item);
  const title = item.title || "Untitled";
  const moreButton = useRef<HTMLButtonElement>(null);
  return (
    <div className="relative h-full pt-2">
      {folder && <span aria-hidden className="qn-notebook absolute top-0 left-3 h-3 w-14 rounded-t-lg border border-b-0" />}
      <button
        type="button"
        data-testid="note-card"
        data-id={item.id}
        aria-pressed={selected}
        title={folder ? `Open notebook "${title}"` : undefined}
        onMouseDown={(event) => {
          if (event.shiftKey) event.preventDefault();
        }}
        onClick={(event) => {
          if (event.shiftKey || event.ctrlKey || event.metaKey) {
            event.preventDefault();
            actions.toggleSelect(item);
          } else {
            actions.open(item);
          }
        }}
        onContextMenu={(event) => {
          event.preventDefault();
          event.stopPropagation();
          actions.contextMenu(item, event.clientX, event.clientY);
        }}
        className={`${folder ? "qn-notebook" : "qn-surface"} ${
          selected ? "qn-selected" : ""
        } flex h-full min-h-[8.5rem] w-full flex-col rounded-2xl border p-4 pr-10 text-left shadow-sm transition hover:-translate-y-0.5 hover:shadow-md focus-visible:ring-2 focus-visible:ring-blue-400 focus-visible:outline-none`}
      >
        <span className="flex items-start gap-1.5">
          {folder && <NotebookIcon className="mt-0.5 h-4 w-4 shrink-0 text-violet-500" />}
          {item.favorite && <StarIcon className="mt-0.5 h-4 w-4 shrink-0 text-amber-400" data-testid="favorite-star" />}
          <span className="line-clamp-2 font-semibold break-words text-slate-900 dark:text-slate-100" data-testid="card-title">
            {title}
          </span>
        </span>
        <span className="mt-2 flex flex-wrap gap-1">
          {!folder && notebook && (
            <span className="inline-flex max-w-full items-center gap-1 rounded-md bg-violet-100 px-1.5 py-0.5 text-[11px] font-medium text-violet-700 dark:bg-violet-950 dark:text-violet-300" data-testid="notebook-chip">
              <NotebookIcon className="h-3 w-3 shrink-0" />
              <span className="truncate">{notebook.title || "Untitled"}</span>
            </span>
          )}
          {item.subject && (
            <span className="max-w-full truncate rounded-md bg-emerald-100 px-1.5 py-0.5 text-[11px] font-medium text-emerald-800 dark:bg-emerald-950 dark:text-emerald-300" data-testid="subject-chip">
              {item.subject}
            </span>
          )}
          {(item.tags ?? []).map((tag) => (
            <span key={tag} className="max-w-full truncate rounded-md bg-slate-100 px-1.5 py-0.5 text-[11px] text-slate-600 dark:bg-slate-800 dark:text-slate-300" data-testid="tag-chip">
              {tagChip(tag)}
            </span>
          ))}
        </span>
        <span className="mt-auto pt-3 text-xs text-slate-500 dark:text-slate-400">
          {folder && `${plural(pageCount, "page")} · `}Updated {formatDateTime(item.updatedAt)}
        </span>
      </button>
      <button
        ref={moreButton}
        type="button"
        title="More actions"
        aria-label="More actions"
        aria-expanded={menuOpen}
        onClick={(event) => {
          event.stopPropagation();
          actions.toggleMenu(item);
        }}
        className={`absolute top-4 right-2 rounded-lg p-1.5 text-slate-400 transition hover:bg-slate-200/70 hover:text-slate-700 dark:hover:bg-slate-700/70 dark:hover:text-slate-200`}
      >
        <DotsIcon className="h-4 w-4" />
      </button>
      {menuOpen && (
        <CardMenu button={moreButton} onDismiss={actions.closeMenu}>
          <MenuItem onClick={() => actions.favorite(item)} icon={<StarIcon className="h-4 w-4 text-amber-500" />}>
            {item.favorite ? "Unfavorite" : "Favorite"}
          </MenuItem>
          {folder && (
            <MenuItem onClick={() => actions.edit(item)} icon={<EditIcon className="h-4 w-4" />}>
              Edit notebook
            </MenuItem>
          )}
          {actions.menuExtra?.(item)}
          <MenuItem danger onClick={() => actions.delete(item)} icon={<TrashIcon className="h-4 w-4" />}>
            Delete
          </MenuItem>
        </CardMenu>
      )}
    </div>
  );
});
