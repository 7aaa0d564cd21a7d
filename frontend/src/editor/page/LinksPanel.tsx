// Beside the page: the pages it links to ("On this page"), the pages that link to it ("Linked
// from"), and the place of the page's local link graph. Its width is dragged from the left edge.
import { lazy, Suspense, useEffect, useMemo, useState } from "react";
import { findBacklinks, getLinksPanelWidth, listNotesShared, setLinksPanelWidth, type NoteSummary } from "../../api";
import { outgoingLinkIds } from "./links";
import { clampLinksWidth } from "./notebookOrder";
import { useResizable } from "./useResizable";

const LocalGraphPanel = lazy(() => import("../../graph/LocalGraphPanel").then((m) => ({ default: m.LocalGraphPanel })));

const REFETCH_MS = 400;
const LINKS_DEFAULT = 192;

interface Row {
  id: string;
  title: string;
  missing?: boolean;
}

function useOutgoing(body: string, selfId: string | null): Row[] {
  const ids = outgoingLinkIds(body, selfId);
  const key = ids.join("\n");
  const [titles, setTitles] = useState<Map<string, NoteSummary> | null>(null);
  useEffect(() => {
    if (!key) return;
    const timer = setTimeout(() => {
      listNotesShared()
        .then((all) => setTitles(new Map(all.map((n) => [n.id, n]))))
        .catch(() => {});
    }, REFETCH_MS);
    return () => clearTimeout(timer);
  }, [key]);
  return useMemo(
    () =>
      key === ""
        ? []
        : key.split("\n").map((id) => {
            const found = titles?.get(id);
            return found ? { id, title: found.title || "Untitled" } : { id, title: titles ? "Missing page" : "…", missing: titles !== null };
          }),
    [key, titles],
  );
}

function useBacklinks(id: string | null): Row[] {
  const [rows, setRows] = useState<Row[]>([]);
  useEffect(() => {
    if (!id) return;
    const load = () =>
      findBacklinks(id)
        .then((list) =>
          setRows(
            (list as { id?: unknown; title?: unknown }[])
              .filter((r) => typeof r?.id === "string")
              .map((r) => ({ id: r.id as string, title: (typeof r.title === "string" && r.title) || "Untitled" })),
          ),
        )
        .catch(() => {});
    load();
    window.addEventListener("focus", load);
    return () => window.removeEventListener("focus", load);
  }, [id]);
  return rows;
}

function Section(props: { title: string; rows: Row[]; empty: string; onOpen: (id: string) => void; testId: string }) {
  return (
    <section className="mb-4" data-testid={props.testId}>
      <h3 className="mb-1 px-1 text-[11px] font-semibold tracking-wide text-slate-400 uppercase">{props.title}</h3>
      {props.rows.length === 0 ? (
        <p className="px-1 text-xs leading-relaxed text-slate-500 dark:text-slate-400">{props.empty}</p>
      ) : (
        <ul>
          {props.rows.map((r) => (
            <li key={r.id}>
              <button
                type="button"
                title={r.missing ? "This page or notebook no longer exists" : r.title}
                onClick={() => props.onOpen(r.id)}
                className={`w-full truncate rounded-md px-1.5 py-1 text-left text-sm hover:bg-slate-200/60 dark:hover:bg-slate-800 ${r.missing ? "text-slate-400 italic" : "text-blue-700 dark:text-blue-300"}`}
              >
                {r.title}
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

export function LinksPanel(props: { pageId: string | null; body: string; onOpen: (id: string) => void }) {
  const outgoing = useOutgoing(props.body, props.pageId);
  const incoming = useBacklinks(props.pageId);
  const sizing = useMemo(() => ({ stored: getLinksPanelWidth(), fallback: LINKS_DEFAULT, clamp: clampLinksWidth, save: setLinksPanelWidth, fromRight: true }), []);
  const { width, start, reset } = useResizable(sizing);
  return (
    <aside className="print-hidden relative shrink-0 overflow-y-auto border-l border-slate-200 bg-white/50 px-2.5 py-3 dark:border-slate-800 dark:bg-slate-900/40" style={{ width }} data-testid="links-panel">
      <div className="absolute top-0 -left-1 h-full w-2 cursor-col-resize" onPointerDown={start} onDoubleClick={reset} aria-hidden />
      <Section title="On this page" rows={outgoing} empty="No links yet. Type [[ or use the page-link button in the toolbar." onOpen={props.onOpen} testId="links-out" />
      <Section
        title="Linked from"
        rows={incoming}
        empty={props.pageId ? "No page links here." : "Save the page to see what links to it."}
        onOpen={props.onOpen}
        testId="links-in"
      />
      <div data-slot="local-graph" className="text-xs text-slate-400">
        {props.pageId ? (
          <Suspense fallback={null}>
            <LocalGraphPanel pageId={props.pageId} onOpen={props.onOpen} />
          </Suspense>
        ) : (
          "Save the page to see its graph."
        )}
      </div>
    </aside>
  );
}
