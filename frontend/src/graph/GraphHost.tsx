// The global graph from Home: the button on Home's title row, Ctrl+G while Home is shown, and
// the full-window view. Once Home has shown and the window is idle, the view's code, its
// engine's worker, the link graph and the saved layout are made ready, so that the first
// opening draws at once; the view asks the host again when shown. A chosen page or notebook
// closes the graph and opens it; a tag or subject closes it and searches Home for it.
import { lazy, Suspense, useCallback, useEffect, useRef, useState } from "react";
import { primaryModifier, withShortcut } from "../api";
import { requestHomeSearch } from "../home/useHomeSearch";
import { GraphIcon } from "./GraphIcon";
import { prefetchLinkGraph, warmLinkGraph } from "./linkGraphSource";
import type { GraphEntry, GraphNode } from "./types";

const loadView = () => import("./GraphView");
const GraphView = lazy(() => loadView().then((m) => ({ default: m.GraphView })));

/** How long after Home shows the graph is made ready, once the window is idle. */
const WARM_DELAY_MS = 500;
let warmed = false;

function warmGlobalGraph(): void {
  if (warmed) return;
  warmed = true;
  warmLinkGraph();
  void loadView().then((m) => m.prepareGlobalGraph(), () => {});
}

export interface GraphHostProps {
  /** Ctrl+G works only while Home is shown and no other window-wide dialog is open. */
  homeShown: boolean;
  blocked: boolean;
  onOpenNote: (id: string, folderId: string | null) => void;
  onOpenFolder: (id: string) => void;
}

export function useGraphHost({ homeShown, blocked, onOpenNote, onOpenFolder }: GraphHostProps) {
  const [open, setOpen] = useState(false);
  const state = useRef({ homeShown, blocked, open });
  state.current = { homeShown, blocked, open };

  useEffect(() => {
    if (!homeShown || warmed) return;
    const timer = setTimeout(() => {
      if (typeof window.requestIdleCallback === "function") window.requestIdleCallback(warmGlobalGraph, { timeout: 2000 });
      else warmGlobalGraph();
    }, WARM_DELAY_MS);
    return () => clearTimeout(timer);
  }, [homeShown]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const { homeShown: shown, blocked: busy, open: isOpen } = state.current;
      if (!shown || busy || isOpen) return;
      if (primaryModifier(event) && !event.altKey && !event.shiftKey && event.key.toLowerCase() === "g") {
        event.preventDefault();
        show();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  // The host is asked for the graph while the view's code loads.
  const show = useCallback(() => {
    prefetchLinkGraph();
    setOpen(true);
  }, []);
  const close = useCallback(() => setOpen(false), []);
  const openNode = useCallback(
    (node: GraphNode & { entry: GraphEntry }) => {
      setOpen(false);
      if (node.kind === "notebook") onOpenFolder(node.id);
      else onOpenNote(node.id, node.entry.folder || null);
    },
    [onOpenFolder, onOpenNote],
  );
  const search = useCallback((query: string) => {
    setOpen(false);
    requestHomeSearch(query);
  }, []);

  const view = open ? (
    <Suspense fallback={null}>
      <GraphView mode="global" onClose={close} onOpen={openNode} onSearch={search} />
    </Suspense>
  ) : null;
  const button = <GraphButton onClick={show} />;
  return { open, view, button };
}

function GraphButton({ onClick }: { onClick: () => void }) {
  return (
    <button
      type="button"
      onClick={onClick}
      title={withShortcut("graphView", "Graph view — how your pages and notebooks link together")}
      aria-label="Graph view"
      className="qn-surface rounded-lg border p-2 text-slate-500 transition hover:text-slate-800 dark:text-slate-400 dark:hover:text-slate-100"
      data-testid="graph-button"
    >
      <GraphIcon className="h-4 w-4" />
    </button>
  );
}
