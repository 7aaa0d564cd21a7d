// The page's local graph, small, in the page editor's links panel, and full-window from there.
// The local settings are read again when the full-window view closes.
import { useCallback, useMemo, useState } from "react";
import { createPortal } from "react-dom";
import { buildLocalGraph } from "./build";
import { GraphCanvas } from "./GraphCanvas";
import { GraphView } from "./GraphView";
import { localLayoutKey } from "./layout";
import type { GraphNode } from "./types";
import { useGraphData } from "./useGraphData";
import { loadGraphSettings } from "./useGraphSettings";

export interface LocalGraphPanelProps {
  pageId: string;
  /** Opens a page or notebook by id (the editor's rules for linked pages). */
  onOpen: (id: string) => void;
}

export function LocalGraphPanel({ pageId, onOpen }: LocalGraphPanelProps) {
  const { entries, error } = useGraphData();
  const [settings, setSettings] = useState(() => loadGraphSettings("local"));
  const [full, setFull] = useState(false);
  const data = useMemo(() => (entries ? buildLocalGraph(entries, settings, pageId) : null), [entries, settings, pageId]);
  const title = useMemo(() => entries?.find((entry) => entry.id === pageId)?.title ?? "", [entries, pageId]);
  const openNode = useCallback((node: GraphNode) => node.entry && onOpen(node.id), [onOpen]);

  return (
    <section data-testid="local-graph">
      <div className="mb-1 flex items-center justify-between px-1">
        <h3 className="text-[11px] font-semibold tracking-wide text-slate-400 uppercase">Graph</h3>
        <button
          type="button"
          title="Open the graph of this page full-window"
          aria-label="Open the local graph full-window"
          onClick={() => setFull(true)}
          className="rounded p-0.5 text-slate-400 hover:bg-slate-200/60 hover:text-slate-700 dark:hover:bg-slate-800 dark:hover:text-slate-200"
        >
          <svg viewBox="0 0 20 20" className="h-3.5 w-3.5" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round" aria-hidden>
            <path d="M12 3h5v5M8 17H3v-5M17 3l-6 6M3 17l6-6" />
          </svg>
        </button>
      </div>
      <div className="relative h-52 overflow-hidden rounded-lg border border-slate-200 bg-white/60 dark:border-slate-800 dark:bg-slate-900/40">
        {error ? (
          <p className="p-2 text-xs text-red-600 dark:text-red-400">{error}</p>
        ) : (
          data && <GraphCanvas compact data={data} settings={settings} centerId={pageId} onOpen={openNode} layoutKey={localLayoutKey(pageId)} />
        )}
      </div>
      {full &&
        createPortal(
        <GraphView
          mode="local"
          centerId={pageId}
          centerTitle={title}
          onClose={() => {
            setFull(false);
            setSettings(loadGraphSettings("local"));
          }}
          onOpen={(node) => {
            setFull(false);
            setSettings(loadGraphSettings("local"));
            onOpen(node.id);
          }}
        />,
          document.body,
        )}
    </section>
  );
}
