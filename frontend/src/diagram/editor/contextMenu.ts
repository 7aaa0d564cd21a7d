// The rows of the canvas's context menu for shapes, a selected connector and the empty canvas.
import { reverseDirection } from "../model/cardinality";
import type { Point } from "../model/types";
import type { MenuRow } from "./Menu";
import type { EditorActions } from "./useDiagramEditor";

export interface MenuContext {
  actions: EditorActions;
  locked: boolean;
  editText: () => void;
  addShapeAt: () => void;
  at: Point;
}

export function shapeMenu(c: MenuContext): MenuRow[] {
  const a = c.actions;
  return [
    { label: "Edit text", keys: "Enter", run: c.editText },
    { label: "Duplicate", keys: "Ctrl+D", run: a.duplicate },
    { label: "Copy", keys: "Ctrl+C", run: a.copy },
    { label: "Cut", keys: "Ctrl+X", run: a.cut },
    "-",
    { label: "Rotate 90° clockwise", run: () => a.rotate(true) },
    { label: "Rotate 90° counter-clockwise", run: () => a.rotate(false) },
    { label: "Bring to front", run: a.front },
    { label: "Send to back", run: a.back },
    "-",
    { label: "Group", keys: "Ctrl+G", run: a.group },
    { label: "Ungroup", keys: "Ctrl+Shift+G", run: a.ungroup },
    { label: c.locked ? "Unlock" : "Lock in place", keys: "Ctrl+L", run: a.lock },
    { label: "Copy style", keys: "Ctrl+Alt+C", run: a.copyStyle },
    { label: "Paste style", keys: "Ctrl+Alt+V", run: a.pasteStyle },
    "-",
    { label: "Delete", keys: "Del", run: a.remove },
  ];
}

export function edgeMenu(c: MenuContext): MenuRow[] {
  const a = c.actions;
  return [
    { label: "Edit label", keys: "Enter", run: c.editText },
    { label: "Reverse direction", run: () => a.mapEdges(reverseDirection) },
    { label: "Delete", keys: "Del", run: a.remove },
  ];
}

export function canvasMenu(c: MenuContext): MenuRow[] {
  const a = c.actions;
  return [
    { label: "Paste here", keys: "Ctrl+V", run: () => a.paste(c.at) },
    { label: "Add shape here…", run: c.addShapeAt },
    { label: "Select all", keys: "Ctrl+A", run: a.selectAll },
    { label: "Fit diagram", keys: "Ctrl+0", run: a.fit },
  ];
}
