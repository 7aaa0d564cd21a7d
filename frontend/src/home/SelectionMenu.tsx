// The selection's bar ("N selected") and its context menu: favourite and delete, with room for
// the entries other features add (for example downloading the selection).
import { useRef, type ReactNode } from "react";
import { usePlacedMenu } from "../shell/usePlacedMenu";
import type { NoteSummary } from "../api";
import { CloseIcon, StarIcon, TrashIcon } from "./icons";
import { MenuItem } from "./MenuItem";
import type { MenuPoint } from "./useHomeSelection";

export function SelectionBar({ count, onClear }: { count: number; onClear: () => void }) {
  return (
    <div className="fixed bottom-5 left-1/2 z-20 flex -translate-x-1/2 items-center gap-3 rounded-full bg-slate-900 py-1.5 pr-1.5 pl-4 text-sm text-white shadow-xl dark:bg-slate-800" data-testid="selection-bar">
      <span>
        {count} selected <span className="text-slate-400">· right-click for actions</span>
      </span>
      <button
        type="button"
        title="Clear selection (Esc)"
        aria-label="Clear selection"
        onClick={(event) => {
          event.stopPropagation();
          onClear();
        }}
        className="rounded-full p-1.5 text-slate-300 hover:bg-white/10 hover:text-white"
      >
        <CloseIcon className="h-3.5 w-3.5" />
      </button>
    </div>
  );
}

export interface SelectionMenuProps {
  at: MenuPoint;
  items: readonly NoteSummary[];
  onFavorite: () => void;
  onDelete: () => void;
  /** Entries of other features, shown between Favorite and Delete. */
  extra?: ReactNode;
}

/** The selection's menu at the pointer: down and to its right, or turned where the window lacks room. */
export function SelectionMenu({ at, items, onFavorite, onDelete, extra }: SelectionMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  usePlacedMenu(menu, () => ({ kind: "point", x: at.x, y: at.y }));
  return (
    <div
      ref={menu}
      role="menu"
      className="fixed z-50 w-48 overflow-visible rounded-xl border border-slate-200 bg-white py-1 text-sm shadow-xl dark:border-slate-700 dark:bg-slate-900"
      onClick={(event) => event.stopPropagation()}
      onContextMenu={(event) => {
        event.preventDefault();
        event.stopPropagation();
      }}
      data-testid="context-menu"
    >
      <div className="truncate border-b border-slate-100 px-3 py-1.5 text-xs font-semibold text-slate-500 dark:border-slate-800 dark:text-slate-400">
        {items.length > 1 ? `${items.length} selected` : items[0].title || "Untitled"}
      </div>
      <MenuItem onClick={onFavorite} icon={<StarIcon className="h-4 w-4 text-amber-500" />}>
        {items.every((r) => r.favorite) ? "Unfavorite" : "Favorite"}
      </MenuItem>
      {extra}
      <MenuItem danger onClick={onDelete} icon={<TrashIcon className="h-4 w-4" />}>
        {items.length > 1 ? `Delete ${items.length}` : "Delete"}
      </MenuItem>
    </div>
  );
}
