// The "Download" row of a card's menu and of the selection's menu, with its list of formats.
// The list opens on hover or a click, and from the keyboard as a submenu does: ArrowRight,
// Enter or Space on the row open it with the first format focused; ArrowUp and ArrowDown move
// between formats; ArrowLeft or Escape close it and give the focus back to the row. The list
// opens to the row's right, or to its left when that side lacks room, and moves up where it
// would pass the bottom: room ends at the window's edge or at the edge of a scrolling area the
// menu sits in, whichever comes first (`placeSubmenu`).
import { useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { MenuItem } from "../home/MenuItem";
import { placeSubmenu, visibleBounds } from "../shell/menuPlacement";
import { FORMAT_LABELS, type HomeExportFormat } from "./labels";

const FORMATS = Object.keys(FORMAT_LABELS) as HomeExportFormat[];

export function DownloadMenu({ onChoose }: { onChoose: (format: HomeExportFormat) => void }) {
  const [open, setOpen] = useState<false | "pointer" | "keys">(false);
  const [place, setPlace] = useState({ side: "right", offsetTop: 0 });
  const row = useRef<HTMLDivElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const toLeft = place.side === "left";

  const show = (how: "pointer" | "keys") => setOpen(how);
  // Placed once the list is in the page and can be measured, before it is painted.
  useLayoutEffect(() => {
    const box = row.current;
    const menu = list.current;
    if (!open || !box || !menu) return;
    const { width, height } = menu.getBoundingClientRect();
    const next = placeSubmenu(box.getBoundingClientRect(), { width, height }, visibleBounds(box));
    setPlace((current) => (current.side === next.side && current.offsetTop === next.offsetTop ? current : next));
  }, [open]);
  const items = () => [...(list.current?.querySelectorAll<HTMLElement>('[role="menuitem"]') ?? [])];
  const rowButton = () => row.current?.querySelector<HTMLElement>(':scope > [role="menuitem"]') ?? null;

  // Opened from the keyboard, the first format takes the focus.
  useLayoutEffect(() => {
    if (open === "keys") items()[0]?.focus();
  }, [open]);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const inList = !!list.current && list.current.contains(event.target as Node);
    if (!inList) {
      if (event.target !== rowButton()) return;
      if (event.key === "ArrowRight" || event.key === "Enter" || event.key === " ") {
        event.preventDefault();
        event.stopPropagation();
        show("keys");
      }
      return;
    }
    const all = items();
    const at = all.indexOf(event.target as HTMLElement);
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      event.stopPropagation();
      const step = event.key === "ArrowDown" ? 1 : all.length - 1;
      all[(at + step) % all.length]?.focus();
    } else if (event.key === "ArrowLeft" || event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      setOpen(false);
      rowButton()?.focus();
    }
  };

  return (
    <div ref={row} className="relative" onMouseEnter={() => show("pointer")} onMouseLeave={() => setOpen(false)} onKeyDown={onKeyDown}>
      <MenuItem
        submenuOpen={!!open}
        onClick={() => (open ? setOpen(false) : show("pointer"))}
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
        <div
          ref={list}
          role="menu"
          aria-label="Download"
          data-testid="download-menu"
          data-side={place.side}
          style={{ top: place.offsetTop }}
          className={`absolute z-50 w-40 overflow-hidden rounded-xl border border-slate-200 bg-white py-1 text-sm shadow-xl dark:border-slate-700 dark:bg-slate-900 ${
            toLeft ? "right-full -mr-1" : "left-full -ml-1"
          }`}
        >
          {FORMATS.map((format) => (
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
