// The full editor's toolbar, left to right: panels, history, order, grouping, rotation, the
// route of new connectors, tools, grid, zoom, cardinality of a selected connector, arranging,
// templates, export, deleting the diagram and going back to the page.
import { useState } from "react";
import { END_NAMES } from "../draw/markers";
import { applyEndPreset, applyPair, NOTATIONS, PAIRS, swapEnds } from "../model/cardinality";
import { TEMPLATES } from "../model/templates";
import type { DEdge, Diagram } from "../model/types";
import { Icon } from "./icons";
import { MenuButton, ToolButton, type MenuRow } from "./Menu";
import { present, type EditorState } from "./store";
import type { EditorActions } from "./useDiagramEditor";

export interface ToolbarProps {
  state: EditorState;
  actions: EditorActions;
  palette: boolean;
  format: boolean;
  onPalette: () => void;
  onFormat: () => void;
  onCopyImage: () => void;
  onInsertImage: () => void;
  onDeleteDiagram: () => void;
  onClose: () => void;
}

const Sep = () => <span className="mx-1 h-5 border-l border-slate-200 dark:border-slate-700" />;

function shapeName(d: Diagram, id: string): string {
  const n = d.nodes.find((x) => x.id === id);
  return (n?.text.split("\n")[0] || n?.kind || "shape").slice(0, 24);
}

function endMenu(e: DEdge, which: "start" | "end", actions: EditorActions): MenuRow[] {
  return NOTATIONS.flatMap((g): MenuRow[] => [
    { heading: g.name },
    ...g.presets.map((p) => ({
      label: p.text ? `${p.label} (${p.text})` : p.label,
      active: e[which] === p.kind && (e[which === "start" ? "startText" : "endText"] ?? "") === (p.text ?? ""),
      run: () => actions.mapEdges((x) => applyEndPreset(x, which, p)),
    })),
  ]);
}

export function Toolbar(p: ToolbarProps) {
  const { state, actions } = p;
  const [menu, setMenu] = useState<string | null>(null);
  const d = present(state);
  const nodes = d.nodes.filter((n) => state.sel.has(n.id));
  const edges = d.edges.filter((e) => state.sel.has(e.id));
  const locked = nodes.length > 0 && nodes.every((n) => n.locked);
  const one = edges.length === 1 && !nodes.length ? edges[0] : null;
  const m = (id: string) => ({ open: menu === id, onOpen: () => setMenu(id), onClose: () => setMenu((x) => (x === id ? null : x)) });
  const routes: [EditorState["route"], string, string][] = [
    ["straight", "New connectors: straight", "Straight"],
    ["elbow", "New connectors: elbow", "Elbow"],
    ["curved", "New connectors: curved", "Curved"],
  ];
  return (
    <div className="flex h-9 shrink-0 items-center gap-0.5 overflow-x-auto border-b border-slate-200 bg-white px-2 text-slate-700 dark:border-slate-700 dark:bg-slate-900 dark:text-slate-200" role="toolbar" aria-label="Diagram tools">
      <ToolButton title={p.palette ? "Hide shapes" : "Show shapes"} pressed={p.palette} onClick={p.onPalette}>◧</ToolButton>
      <Sep />
      <ToolButton title="Undo (Ctrl+Z)" disabled={!state.hist.undo.length} onClick={actions.undo}>↶</ToolButton>
      <ToolButton title="Redo (Ctrl+Y)" disabled={!state.hist.redo.length} onClick={actions.redo}>↷</ToolButton>
      <Sep />
      <ToolButton title="Delete (Del)" disabled={!state.sel.size} onClick={actions.remove}><Icon name="trash" /></ToolButton>
      <ToolButton title="Duplicate (Ctrl+D)" disabled={!nodes.length} onClick={actions.duplicate}><Icon name="duplicate" /></ToolButton>
      <ToolButton title="Bring to front" disabled={!nodes.length} onClick={actions.front}>⤒</ToolButton>
      <ToolButton title="Send to back" disabled={!nodes.length} onClick={actions.back}>⤓</ToolButton>
      <Sep />
      <ToolButton title="Group (Ctrl+G)" disabled={nodes.length < 2} onClick={actions.group}>▣</ToolButton>
      <ToolButton title="Ungroup (Ctrl+Shift+G)" disabled={!nodes.some((n) => n.group)} onClick={actions.ungroup}>▢</ToolButton>
      <ToolButton title={locked ? "Unlock (Ctrl+L)" : "Lock in place (Ctrl+L)"} disabled={!nodes.length} pressed={locked} onClick={actions.lock}><Icon name={locked ? "lock" : "unlock"} /></ToolButton>
      <ToolButton title="Rotate 90° counter-clockwise" disabled={!nodes.length} onClick={() => actions.rotate(false)}>⟲</ToolButton>
      <ToolButton title="Rotate 90° clockwise" disabled={!nodes.length} onClick={() => actions.rotate(true)}>⟳</ToolButton>
      <Sep />
      <MenuButton title="Lines" {...m("lines")} rows={routes.map(([r, label]) => ({ label, active: state.route === r, run: () => actions.setRoute(r) }))}>
        <span className="text-xs">Lines ▾</span>
      </MenuButton>
      <ToolButton title="Select (V)" pressed={state.tool === "select"} onClick={() => actions.setTool("select")}>➤</ToolButton>
      <ToolButton title="Pan (or hold Space / middle-drag)" pressed={state.tool === "pan"} onClick={() => actions.setTool("pan")}><Icon name="hand" /></ToolButton>
      <ToolButton title={d.grid ? "Hide grid (snapping off)" : "Show grid (snap to grid)"} pressed={d.grid} onClick={actions.toggleGrid}>#</ToolButton>
      <Sep />
      <ToolButton title="Zoom out (Ctrl+−)" onClick={() => actions.zoomBy(1 / 1.2)}>−</ToolButton>
      <ToolButton title="Reset to 100%" onClick={actions.zoomReset}>
        <span className="w-10 text-xs tabular-nums" data-testid="diagram-zoom">{Math.round(state.view.zoom * 100)}%</span>
      </ToolButton>
      <ToolButton title="Zoom in (Ctrl+=)" onClick={() => actions.zoomBy(1.2)}>+</ToolButton>
      <ToolButton title="Fit diagram (Ctrl+0)" onClick={actions.fit}>⤢</ToolButton>
      <ToolButton title="Zoom to selection (Shift+2)" disabled={!nodes.length} onClick={actions.zoomSelection}><Icon name="target" /></ToolButton>
      {one && (
        <>
          <Sep />
          <span className="px-1 text-xs text-slate-500">Cardinality</span>
          {(["start", "end"] as const).map((which) => {
            const name = shapeName(d, which === "start" ? one.from : one.to);
            const text = which === "start" ? one.startText : one.endText;
            return (
              <MenuButton key={which} title={`Cardinality at the ${name} end`} {...m(which)} rows={endMenu(one, which, actions)}>
                <span className="text-xs">{name}: {END_NAMES[one[which]] ?? one[which]}{text ? ` ${text}` : ""} ▾</span>
              </MenuButton>
            );
          })}
          <ToolButton title="Swap the notation of the two ends" onClick={() => actions.mapEdges(swapEnds)}>⇄</ToolButton>
          <MenuButton title="Set both ends at once (1:1, 1:N, M:N…)" {...m("pair")} rows={PAIRS.map((pr) => ({ label: pr.label, run: () => actions.mapEdges((x) => applyPair(x, pr)) }))}>
            <span className="text-xs">1:N ▾</span>
          </MenuButton>
        </>
      )}
      <Sep />
      <MenuButton
        title="Auto-arrange shapes"
        {...m("arrange")}
        rows={[
          { label: "Grid", hint: "Even rows and columns", run: () => actions.arrange("grid") },
          { label: "Tree — top to bottom", hint: "Follows the connectors, parents above children", run: () => actions.arrange("treeDown") },
          { label: "Tree — left to right", hint: "Follows the connectors, parents on the left", run: () => actions.arrange("treeRight") },
        ]}
      >
        <span className="text-xs">Arrange ▾</span>
      </MenuButton>
      <MenuButton title="Insert a template" {...m("template")} rows={TEMPLATES.map((t) => ({ label: t.name, hint: t.hint, run: () => actions.template(t) }))}>
        <span className="text-xs">Templates ▾</span>
      </MenuButton>
      <MenuButton
        title="Export as image"
        {...m("export")}
        rows={[
          { label: "Copy as image", hint: "PNG on the clipboard", run: p.onCopyImage },
          { label: "Insert as image below", hint: "A picture of the diagram in the page", run: p.onInsertImage },
        ]}
      >
        <span className="text-xs">Export ▾</span>
      </MenuButton>
      <ToolButton title={p.format ? "Hide panel" : "Show panel"} pressed={p.format} onClick={p.onFormat}>◨</ToolButton>
      <span className="flex-1" />
      <ToolButton title="Delete the whole diagram" onClick={p.onDeleteDiagram}>⌫</ToolButton>
      <button type="button" title="Back to the page (Esc)" aria-label="Back to the page (Esc)" onClick={p.onClose} className="ml-1 rounded bg-blue-600 px-3 py-1 text-sm text-white hover:bg-blue-700">
        Back to the page
      </button>
    </div>
  );
}
