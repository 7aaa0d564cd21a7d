// The quick switcher: every page and notebook by name, ranked, under section headings; arrow
// keys move, Enter opens, Escape or a click outside closes.
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { formatDateTime, listNotesShared, recentPages, type NoteSummary } from "../../api";
import { cachedSwitcherRows, type SwitcherRow } from "./switcher";

function Marked({ text, marks }: { text: string; marks: number[] }) {
  if (marks.length === 0) return <>{text}</>;
  const set = new Set(marks);
  return (
    <>
      {[...text].map((ch, i) =>
        set.has(i) ? (
          <mark key={i} className="rounded-sm bg-transparent font-semibold text-blue-600 dark:text-blue-400">
            {ch}
          </mark>
        ) : (
          <span key={i}>{ch}</span>
        ),
      )}
    </>
  );
}

const FIRST_ROWS = 30;

// The last list read, shown at once while a fresh one is asked for.
let known: readonly NoteSummary[] | null = null;

/** Reads the list ahead of the first Ctrl+O (once a page is open) and, when the window is
 *  idle, ranks it for the empty query. */
export function prefetchSwitcherList(currentId: string | null, folderId: string | null): void {
  listNotesShared()
    .then((list) => {
      known = list;
      const rank = () => cachedSwitcherRows(list, "", { currentId, folderId, recent: recentPages() });
      if (typeof window.requestIdleCallback === "function") window.requestIdleCallback(rank, { timeout: 2000 });
      else setTimeout(rank, 0);
    })
    .catch(() => {});
}

/** Whether the switcher is shown, kept outside the page's React state so that opening it
 *  redraws the switcher alone and not the page around it. */
export class SwitcherToggle {
  private open = false;
  private readonly listeners = new Set<() => void>();
  readonly isOpen = (): boolean => this.open;
  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
  set(open: boolean): void {
    if (open === this.open) return;
    this.open = open;
    this.listeners.forEach((l) => l());
  }
}

type SwitcherProps = { currentId: string | null; folderId: string | null; onOpen: (item: NoteSummary) => void; onClose: () => void };

/** The switcher while its toggle is on. */
export function SwitcherHost({ toggle, ...props }: Omit<SwitcherProps, "onClose"> & { toggle: SwitcherToggle }) {
  const open = useSyncExternalStore(toggle.subscribe, toggle.isOpen);
  return open ? <QuickSwitcher {...props} onClose={() => toggle.set(false)} /> : null;
}

export function QuickSwitcher(props: SwitcherProps) {
  const [all, setAll] = useState<readonly NoteSummary[] | null>(known);
  const [query, setQuery] = useState("");
  const [active, setActive] = useState(0);
  const list = useRef<HTMLDivElement>(null);
  // The first rows are drawn at once, the rest a frame later.
  const [drawn, setDrawn] = useState(FIRST_ROWS);
  useEffect(() => {
    const frame = requestAnimationFrame(() => setDrawn(Number.MAX_SAFE_INTEGER));
    return () => cancelAnimationFrame(frame);
  }, []);
  useEffect(() => {
    listNotesShared()
      .then((list) => {
        known = list;
        setAll(list);
      })
      .catch(() => setAll((shown) => shown ?? []));
  }, []);
  const rows = useMemo(() => (all ? cachedSwitcherRows(all, query, { currentId: props.currentId, folderId: props.folderId, recent: recentPages() }) : []), [all, query, props.currentId, props.folderId]);
  useEffect(() => setActive(0), [query]);
  useEffect(() => {
    list.current?.querySelector(`[data-index="${active}"]`)?.scrollIntoView({ block: "nearest" });
  }, [active]);

  const onKey = (event: React.KeyboardEvent) => {
    if (event.key === "ArrowDown") {
      event.preventDefault();
      setActive((a) => Math.min(a + 1, rows.length - 1));
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      setActive((a) => Math.max(a - 1, 0));
    } else if (event.key === "Enter") {
      event.preventDefault();
      const row = rows[active];
      if (row) props.onOpen(row.item);
    } else if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      props.onClose();
    }
  };

  let lastSection: string | null = null;
  return (
    <div
      className="print-hidden fixed inset-0 z-50 flex items-start justify-center bg-slate-900/30 p-4 pt-[12vh]"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) props.onClose();
      }}
    >
      <div role="dialog" aria-label="Quick switcher" data-testid="quick-switcher" className="w-full max-w-xl overflow-hidden rounded-2xl border border-slate-200 bg-white shadow-2xl dark:border-slate-700 dark:bg-slate-900">
        <input
          autoFocus
          value={query}
          onChange={(e) => setQuery(e.target.value)}
          onKeyDown={onKey}
          placeholder="Search pages and notebooks by name"
          className="w-full border-b border-slate-200 bg-transparent px-4 py-3 text-sm text-slate-800 outline-none placeholder:text-slate-400 dark:border-slate-700 dark:text-slate-100"
        />
        <div ref={list} className="max-h-[55vh] overflow-y-auto py-1">
          {all && rows.length === 0 && <p className="px-4 py-6 text-center text-sm text-slate-500">No matching pages or notebooks</p>}
          {rows.slice(0, drawn).map((row: SwitcherRow, i) => {
            const heading = row.section !== lastSection ? row.section : null;
            lastSection = row.section;
            return (
              <div key={row.item.id}>
                {heading && <div className="px-4 pt-2.5 pb-1 text-[11px] font-semibold tracking-wide text-slate-400 uppercase">{heading}</div>}
                <button
                  type="button"
                  data-index={i}
                  data-testid="switcher-row"
                  onMouseMove={() => setActive(i)}
                  onClick={() => props.onOpen(row.item)}
                  className={`flex w-full items-center gap-3 px-4 py-1.5 text-left text-sm ${i === active ? "bg-blue-50 dark:bg-blue-950/50" : ""}`}
                >
                  <span className={`h-2 w-2 shrink-0 rounded-full ${row.kind === "notebook" ? "bg-violet-500" : row.kind === "notebookPage" ? "bg-violet-300" : "bg-slate-300"}`} />
                  <span className="min-w-0 flex-1 truncate text-slate-800 dark:text-slate-100">
                    {row.notebookTitle && (
                      <span className="text-slate-400">
                        <Marked text={row.notebookTitle} marks={row.notebookMarks} /> ›{" "}
                      </span>
                    )}
                    <Marked text={row.item.title || "Untitled"} marks={row.marks} />
                  </span>
                  <span className="shrink-0 text-xs text-slate-400">{row.current ? "current" : formatDateTime(row.item.updatedAt)}</span>
                </button>
              </div>
            );
          })}
        </div>
      </div>
    </div>
  );
}
