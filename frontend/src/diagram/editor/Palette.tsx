// The shape palette: the groups of shapes with a search field. Clicking an item adds it at the
// canvas centre; dragging it (after 5 pixels) onto the canvas places it under the pointer. The same
// list, without dragging, is the add-shape picker.
import { useRef, useState } from "react";
import { outline } from "../draw/outline";
import { searchPalette, type PaletteItem } from "../model/shapes";
import { NODE_KINDS } from "../../editor/markdown/records";

function Icon({ item }: { item: PaletteItem }) {
  const def = NODE_KINDS[item.kind];
  const w = item.w ?? def.w, h = item.kind === "entity" ? 90 : item.h ?? def.h;
  const k = 26 / Math.max(w, h);
  const o = outline({ kind: item.kind, w, h });
  return (
    <svg width={30} height={30} viewBox={`-2 -2 ${w * k + 4} ${h * k + 4}`} aria-hidden="true">
      <g transform={`scale(${k})`}>
        <path d={o.d} fill="rgb(var(--accent-50))" stroke="rgb(var(--accent-600))" strokeWidth={1.5 / k} />
        {o.extra && <path d={o.extra} fill="none" stroke="rgb(var(--accent-600))" strokeWidth={1.5 / k} />}
      </g>
    </svg>
  );
}

export function ShapeList({ onPick, onDragOut, autoFocus }: { onPick: (item: PaletteItem) => void; onDragOut?: (item: PaletteItem, x: number, y: number) => void; autoFocus?: boolean }) {
  const [query, setQuery] = useState("");
  const drag = useRef<{ item: PaletteItem; x: number; y: number; moved: boolean } | null>(null);
  const dragged = useRef(false);
  const [ghost, setGhost] = useState<{ item: PaletteItem; x: number; y: number } | null>(null);
  const groups = searchPalette(query);
  return (
    <div className="flex min-h-0 flex-col gap-2">
      <input
        type="search"
        placeholder="Search shapes"
        aria-label="Search shapes"
        autoFocus={autoFocus}
        value={query}
        onChange={(e) => setQuery(e.target.value)}
        onKeyDown={(e) => e.stopPropagation()}
        className="rounded border border-slate-300 bg-transparent px-2 py-1 text-sm dark:border-slate-600"
      />
      <div className="min-h-0 overflow-auto">
        {groups.map((g) => (
          <section key={g.name} className="mb-2">
            <h3 className="mb-1 text-xs font-semibold text-slate-500 dark:text-slate-400">{g.name}</h3>
            <div className="grid grid-cols-4 gap-1">
              {g.items.map((item) => (
                <button
                  key={item.label}
                  type="button"
                  title={item.label}
                  aria-label={item.label}
                  className="flex h-10 items-center justify-center rounded hover:bg-slate-100 dark:hover:bg-slate-700"
                  onPointerDown={(e) => {
                    if (!onDragOut || e.button !== 0) return;
                    drag.current = { item, x: e.clientX, y: e.clientY, moved: false };
                    e.currentTarget.setPointerCapture?.(e.pointerId);
                  }}
                  onPointerMove={(e) => {
                    const dr = drag.current;
                    if (!dr) return;
                    if (!dr.moved && Math.hypot(e.clientX - dr.x, e.clientY - dr.y) < 5) return;
                    dr.moved = true;
                    setGhost({ item, x: e.clientX, y: e.clientY });
                  }}
                  onPointerUp={(e) => {
                    const dr = drag.current;
                    drag.current = null;
                    setGhost(null);
                    dragged.current = !!dr?.moved;
                    if (dr?.moved) onDragOut?.(dr.item, e.clientX, e.clientY);
                  }}
                  onClick={() => {
                    if (!dragged.current) onPick(item);
                    dragged.current = false;
                  }}
                >
                  <Icon item={item} />
                </button>
              ))}
            </div>
          </section>
        ))}
        {!groups.length && <p className="text-sm text-slate-500">No shapes match.</p>}
      </div>
      {ghost && (
        <div className="pointer-events-none fixed z-50 opacity-70" style={{ left: ghost.x - 15, top: ghost.y - 15 }}>
          <Icon item={ghost.item} />
        </div>
      )}
    </div>
  );
}
