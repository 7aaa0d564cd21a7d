// The full editor's state and its pure transitions: the diagram with its history, the selection,
// the view, the tool and the route for new connectors.
import { withGroups } from "../model/edit";
import { commit, redo, startHistory, undo, type History } from "../model/history";
import type { Diagram, Route } from "../model/types";
import type { View } from "../model/view";

export interface EditorState {
  hist: History;
  sel: Set<string>;
  view: View;
  route: Route;
  tool: "select" | "pan";
}

export function initState(d: Diagram, view: View): EditorState {
  return { hist: startHistory(d), sel: new Set(), view, route: "elbow", tool: "select" };
}

export const present = (s: EditorState): Diagram => s.hist.present;

function existing(d: Diagram, sel: Set<string>): Set<string> {
  const ids = new Set([...d.nodes.map((n) => n.id), ...d.edges.map((e) => e.id)]);
  const out = new Set([...sel].filter((id) => ids.has(id)));
  return out.size === sel.size ? sel : out;
}

/** A change of the diagram: one undo step, or replacing the last one for the same key within 800 ms. */
export function change(s: EditorState, next: Diagram, now: number, key?: string, sel?: Set<string>): EditorState {
  if (next === s.hist.present && !sel) return s;
  const hist = commit(s.hist, next, now, key);
  return { ...s, hist, sel: existing(next, sel ?? s.sel) };
}

export function undoState(s: EditorState): EditorState {
  const hist = undo(s.hist);
  return hist === s.hist ? s : { ...s, hist, sel: existing(hist.present, s.sel) };
}

export function redoState(s: EditorState): EditorState {
  const hist = redo(s.hist);
  return hist === s.hist ? s : { ...s, hist, sel: existing(hist.present, s.sel) };
}

/** Clicking a shape selects it with its group; with Shift the group is added or removed. Clicking a
 *  connector selects it; with Shift it is toggled. */
export function clickSelect(d: Diagram, sel: Set<string>, id: string, shift: boolean): Set<string> {
  const isEdge = d.edges.some((e) => e.id === id);
  const ids = isEdge ? new Set([id]) : withGroups(d, [id]);
  if (!shift) return ids;
  const out = new Set(sel);
  const remove = sel.has(id);
  for (const x of ids) (remove ? out.delete(x) : out.add(x));
  return out;
}

export function selectAll(d: Diagram): Set<string> {
  return new Set([...d.nodes.map((n) => n.id), ...d.edges.map((e) => e.id)]);
}

export function selectedNodes(s: EditorState) {
  return present(s).nodes.filter((n) => s.sel.has(n.id));
}

export function selectedEdges(s: EditorState) {
  return present(s).edges.filter((e) => s.sel.has(e.id));
}

/** What Escape does: close a menu, else clear the selection, else leave the editor. */
export function escapeAction(menuOpen: boolean, sel: Set<string>): "menu" | "clear" | "leave" {
  if (menuOpen) return "menu";
  return sel.size ? "clear" : "leave";
}
