// Home's card grid: only the rows on screen are rendered. When Home is built again after a
// card was opened, the list goes back to where it stood and, when the card moved or changed,
// centres it.
import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { measureElement as measuredSize, useVirtualizer, type Virtualizer } from "@tanstack/react-virtual";
import { isNotebook, type NoteSummary } from "../api";
import { NoteCard, type CardActions } from "./NoteCard";

const ROW_HEIGHT = 144;
const ROW_GAP = 12;

/**
 * The height of a row of cards. A row put on screen keeps the height it is known by (its
 * estimate, or what it measured before) until the resize observer reports its size, which
 * it does after the frame's layout and before that frame is painted. Reading the height as
 * the row is attached would force a layout of the whole view in the middle of the render.
 */
export function rowSize(element: Element, entry: ResizeObserverEntry | undefined, instance: Virtualizer<HTMLDivElement, Element>): number {
  if (entry) return measuredSize(element, entry, instance);
  const index = instance.indexFromElement(element);
  return instance.itemSizeCache.get(instance.options.getItemKey(index)) ?? instance.options.estimateSize(index);
}

/** Where the list stood when a card was opened; survives Home being rebuilt. */
let remembered: { offset: number; id: string; updatedAt: string } | null = null;

/** Keeps the list's place before a card opens. */
export function rememberPlace(offset: number, item: NoteSummary): void {
  remembered = { offset, id: item.id, updatedAt: item.updatedAt };
}

export function columnsFor(width: number): number {
  return width >= 1024 ? 3 : width >= 640 ? 2 : 1;
}

export interface CardGridProps {
  visible: readonly NoteSummary[];
  columns: number;
  /** False while groups are shown instead of cards: the grid then renders no rows. */
  active: boolean;
  loaded: boolean;
  scroller: RefObject<HTMLDivElement>;
  notebooks: ReadonlyMap<string, NoteSummary>;
  pageCounts: ReadonlyMap<string, number>;
  selection: ReadonlySet<string>;
  menuFor: string | null;
  actions: CardActions;
}

/** Rows rendered beyond the visible ones, once the first cards are on screen. */
export const OVERSCAN_ROWS = 4;

export function CardGrid({ visible, columns, active, loaded, scroller, notebooks, pageCounts, selection, menuFor, actions }: CardGridProps) {
  const rows = Math.ceil(visible.length / columns);
  // The first frame of each new list (the first load, every search) holds the visible rows
  // only; the rows beyond them are added in a task right after that frame is painted, long
  // before anyone can scroll to them.
  const [settled, setSettled] = useState<readonly NoteSummary[] | null>(null);
  const overscan = settled === visible ? OVERSCAN_ROWS : 0;
  useEffect(() => {
    if (settled === visible || !active || rows === 0) return;
    let timer = 0;
    const frame = requestAnimationFrame(() => {
      timer = window.setTimeout(() => setSettled(visible), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [settled, visible, active, rows]);
  const virtualizer = useVirtualizer({
    count: active ? rows : 0,
    getScrollElement: () => scroller.current,
    // A row of cards whose texts take no more room than their least height (8.5 rem and the
    // notebook tab's 0.5 rem): the rows of a usual list are measured at exactly this, so the
    // first cards need no second pass to move them into place.
    estimateSize: () => ROW_HEIGHT,
    overscan,
    gap: ROW_GAP,
    measureElement: rowSize,
  });

  const restored = useRef(false);
  useLayoutEffect(() => {
    if (restored.current || !loaded || !scroller.current) return;
    restored.current = true;
    const entry = remembered;
    remembered = null;
    if (!entry) return;
    const el = scroller.current;
    el.scrollTop = entry.offset;
    const index = visible.findIndex((r) => r.id === entry.id);
    if (index < 0 || !active) return;
    const row = Math.floor(index / columns);
    const item = visible[index];
    const measured = virtualizer.measurementsCache[row] ?? { start: row * (ROW_HEIGHT + ROW_GAP), size: ROW_HEIGHT };
    const top = el.scrollTop;
    const fullyVisible = measured.start >= top && measured.start + measured.size <= top + el.clientHeight;
    if (item.updatedAt !== entry.updatedAt || !fullyVisible) {
      el.scrollTop = Math.max(0, measured.start + measured.size / 2 - el.clientHeight / 2);
    }
  }, [loaded, visible, columns, active, virtualizer, scroller]);

  if (!active) return null;
  return (
    <div style={{ height: virtualizer.getTotalSize(), position: "relative" }} data-testid="card-grid">
      {virtualizer.getVirtualItems().map((row) => {
        const items = visible.slice(row.index * columns, row.index * columns + columns);
        const hasMenu = items.some((r) => r.id === menuFor);
        return (
          <div
            key={row.key}
            data-index={row.index}
            ref={virtualizer.measureElement}
            className="absolute left-0 grid w-full gap-3"
            style={{
              // A position rather than a transform: a transformed row would hold its card's menu,
              // which stands fixed to the window, inside the list's scrolling area.
              top: row.start,
              gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`,
              zIndex: hasMenu ? 10 : undefined,
            }}
          >
            {items.map((item, column) => (
              <NoteCard
                key={slotKey(column, item)}
                item={item}
                notebook={item.folder ? notebooks.get(item.folder) : undefined}
                pageCount={pageCounts.get(item.id) ?? 0}
                selected={selection.has(item.id)}
                menuOpen={menuFor === item.id}
                actions={actions}
              />
            ))}
          </div>
        );
      })}
    </div>
  );
}

/**
 * The key of a card's place in its row. A place keeps its elements while it shows another
 * record of the same kind (a new search then rewrites texts instead of building every card
 * again); a page taking the place of a notebook, or the reverse, is built afresh, so its
 * colours switch at once rather than through the card's hover transition.
 */
function slotKey(column: number, item: NoteSummary): string {
  return `${column}${isNotebook(item) ? "n" : "p"}`;
}
