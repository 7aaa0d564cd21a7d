// The full-window graph view, global or around one page: header with counts, the canvas with
// its legend, settings sidebar and timeline, and the keys Escape, Ctrl+G and Space.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { isApplePlatform, withShortcut } from "../api";
import { buildGlobalGraph, buildLocalGraph } from "./build";
import { iconButton } from "./controls";
import { GraphCanvas } from "./GraphCanvas";
import { GraphIcon } from "./GraphIcon";
import { GraphLegend } from "./GraphLegend";
import { GraphSettingsPanel } from "./GraphSettingsPanel";
import { GLOBAL_LAYOUT_KEY, localLayoutKey } from "./layout";
import { globalLayoutLoaded, loadGlobalLayout } from "./memory";
import { TimelineBar } from "./TimelineBar";
import type { GraphEntry, GraphMode, GraphNode, GraphSettings } from "./types";
import { useGraphData } from "./useGraphData";
import { useGraphSettings } from "./useGraphSettings";
import { useTimeline } from "./useTimeline";
import { warmGraphWorker } from "./workerPool";
import { graphViewKey } from "./viewKeys";

export interface GraphViewProps {
  mode: GraphMode;
  onClose: () => void;
  /** A page or notebook node was chosen. */
  onOpen: (node: GraphNode & { entry: GraphEntry }) => void;
  /** Global mode: a tag or subject node was chosen; its search text ("#tag", "$subject"). */
  onSearch?: (query: string) => void;
  centerId?: string;
  centerTitle?: string;
}

/** The settings that change which nodes and links there are (the others only change the drawing). */
function shapeKey(s: GraphSettings): string {
  return JSON.stringify([s.search, s.showTags, s.showSubjects, s.showAttachments, s.existingOnly, s.showOrphans, s.groups, s.depth, s.incoming, s.outgoing, s.neighborLinks]);
}

const plural = (n: number, one: string, many: string) => `${n.toLocaleString()} ${n === 1 ? one : many}`;

/** Made ready ahead of the first global graph: the engine's worker (its code run once) and the saved layout. */
export function prepareGlobalGraph(): void {
  warmGraphWorker(true);
  void loadGlobalLayout();
}

export function GraphView({ mode, onClose, onOpen, onSearch, centerId = "", centerTitle = "" }: GraphViewProps) {
  const global = mode === "global";
  const { entries, error } = useGraphData(global);
  // The engine's worker starts while the data is on the way: at the first render, so that a
  // canvas shown at once (whose effects run before this view's) takes it instead of a second one.
  useState(warmGraphWorker);
  const { settings, update, restoreDefaults } = useGraphSettings(mode);
  const [layoutReady, setLayoutReady] = useState(() => !global || globalLayoutLoaded());
  const [sidebar, setSidebar] = useState(true);
  const [animateKey, setAnimateKey] = useState(0);

  useEffect(() => {
    if (!global) return;
    let alive = true;
    void loadGlobalLayout().then(() => alive && setLayoutReady(true));
    return () => {
      alive = false;
    };
  }, [global]);

  const shape = shapeKey(settings);
  const settingsRef = useRef(settings);
  settingsRef.current = settings;
  const built = useMemo(() => {
    if (!entries) return null;
    return global ? buildGlobalGraph(entries, settingsRef.current) : buildLocalGraph(entries, settingsRef.current, centerId);
    // The graph is rebuilt only when its shape changes, not for display settings.
  }, [entries, shape, global, centerId]);
  const timeline = useTimeline(built);
  const shown = timeline.shown;

  const closeRef = useRef(onClose);
  closeRef.current = onClose;
  const toggleRef = useRef(timeline.toggle);
  toggleRef.current = timeline.toggle;
  useEffect(() => {
    const apple = isApplePlatform();
    const onKey = (event: KeyboardEvent) => {
      const action = graphViewKey(event, global, apple);
      if (!action) return;
      event.preventDefault();
      event.stopPropagation();
      if (action === "close") closeRef.current();
      else toggleRef.current();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [global]);

  const openNode = useCallback(
    (node: GraphNode) => {
      if (node.entry) onOpen(node as GraphNode & { entry: GraphEntry });
      else if (global && onSearch && node.kind === "tag") onSearch(node.label);
      else if (global && onSearch && node.kind === "subject") onSearch(`$${node.label}`);
    },
    [global, onOpen, onSearch],
  );

  const title = global ? "Graph view" : `Graph — ${centerTitle.trim() || "Untitled"}`;
  const ready = shown !== null && layoutReady;
  const timelineOn = timeline.phase !== "off";

  return (
    <div className="fixed inset-0 z-40 flex flex-col bg-slate-50 dark:bg-slate-950" data-testid="graph-view" role="dialog" aria-label={title}>
      <header className="flex items-center gap-3 border-b border-slate-200 bg-white/80 px-3 py-2 dark:border-slate-800 dark:bg-slate-900/80">
        <button
          type="button"
          onClick={onClose}
          title={global ? withShortcut("graphView", "Back (Esc)") : "Back (Esc)"}
          className="flex items-center gap-1 rounded-lg px-2 py-1 text-sm text-slate-600 hover:bg-slate-100 dark:text-slate-300 dark:hover:bg-slate-800"
        >
          <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round" aria-hidden>
            <path d="M12 4l-6 6 6 6" />
          </svg>
          Back
        </button>
        <GraphIcon className="h-5 w-5 text-blue-600 dark:text-blue-400" />
        <h1 className="min-w-0 truncate text-base font-semibold text-slate-900 dark:text-white">{title}</h1>
        {ready && (
          <span className="shrink-0 text-xs text-slate-500 dark:text-slate-400" data-testid="graph-counts">
            {plural(shown.nodes.length, "node", "nodes")} · {plural(shown.links.length, "link", "links")}
          </span>
        )}
        <button
          type="button"
          className={`${iconButton} ml-auto`}
          title={sidebar ? "Hide the settings sidebar" : "Show the settings sidebar"}
          aria-label="Toggle settings sidebar"
          aria-pressed={sidebar}
          onClick={() => setSidebar(!sidebar)}
        >
          <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="1.6" aria-hidden>
            <rect x="3" y="4" width="14" height="12" rx="2" />
            <path d="M12 4v12" />
          </svg>
        </button>
      </header>
      <div className="relative min-h-0 flex-1">
        {error ? (
          <p role="alert" className="p-6 text-sm text-red-600 dark:text-red-400">
            {error}
          </p>
        ) : !ready ? (
          <p className="p-6 text-center text-sm text-slate-500 dark:text-slate-400">Building the graph…</p>
        ) : (
          <>
            <GraphCanvas
              data={shown}
              settings={settings}
              centerId={global ? undefined : centerId}
              onOpen={openNode}
              animateKey={animateKey}
              layoutKey={timelineOn ? undefined : global ? GLOBAL_LAYOUT_KEY : localLayoutKey(centerId)}
            />
            <GraphLegend data={shown} groups={settings.groups} hasCenter={!global} />
            {shown.nodes.length === 0 && !timelineOn && (
              <p className="pointer-events-none absolute inset-0 flex items-center justify-center text-sm text-slate-500 dark:text-slate-400">
                {settings.search.trim() ? "Nothing matches the search filter." : "No pages yet."}
              </p>
            )}
          </>
        )}
        {sidebar && (
          <GraphSettingsPanel
            mode={mode}
            settings={settings}
            update={update}
            restoreDefaults={restoreDefaults}
            onClose={() => setSidebar(false)}
            timeline={timeline.phase}
            onPlay={timeline.toggle}
            onRearrange={() => setAnimateKey((key) => key + 1)}
          />
        )}
        {timelineOn && <TimelineBar timeline={timeline} />}
        <p className="pointer-events-none absolute right-0 bottom-2 left-0 text-center text-[11px] text-slate-400 dark:text-slate-500">
          Scroll to zoom · drag to pan · drag a node to move it · double-click empty space to fit
        </p>
      </div>
    </div>
  );
}
