// The full editor's keyboard: which command a key press gives.
export type Command =
  | "delete" | "escape" | "undo" | "redo" | "copy" | "cut" | "paste" | "duplicate" | "selectAll" | "group" | "ungroup"
  | "lock" | "copyStyle" | "pasteStyle" | "zoomIn" | "zoomOut" | "fit" | "zoomSelection" | "addNext" | "editText"
  | "nudge" | "selectTool";

export interface KeyPress {
  key: string;
  code?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

const ARROWS: Record<string, [number, number]> = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

export function keyCommand(e: KeyPress): { cmd: Command; dx?: number; dy?: number } | null {
  const ctrl = e.ctrlKey || e.metaKey;
  const k = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  if (ctrl && e.altKey) {
    if (k === "c") return { cmd: "copyStyle" };
    if (k === "v") return { cmd: "pasteStyle" };
    return null;
  }
  if (ctrl) {
    if (k === "z") return { cmd: e.shiftKey ? "redo" : "undo" };
    if (k === "y") return { cmd: "redo" };
    if (k === "c") return { cmd: "copy" };
    if (k === "x") return { cmd: "cut" };
    if (k === "v") return { cmd: "paste" };
    if (k === "d") return { cmd: "duplicate" };
    if (k === "a") return { cmd: "selectAll" };
    if (k === "g") return { cmd: e.shiftKey ? "ungroup" : "group" };
    if (k === "l") return { cmd: "lock" };
    if (k === "=" || k === "+") return { cmd: "zoomIn" };
    if (k === "-" || k === "−") return { cmd: "zoomOut" };
    if (k === "0") return { cmd: "fit" };
    return null;
  }
  if (e.altKey) return null;
  if (e.shiftKey && (e.code === "Digit2" || k === "@")) return { cmd: "zoomSelection" };
  if (k === "Delete" || k === "Backspace") return { cmd: "delete" };
  if (k === "Escape") return { cmd: "escape" };
  if (k === "Tab" && !e.shiftKey) return { cmd: "addNext" };
  if (k === "Enter" || k === "F2") return { cmd: "editText" };
  if (ARROWS[k]) {
    const step = e.shiftKey ? 10 : 1;
    return { cmd: "nudge", dx: ARROWS[k][0] * step, dy: ARROWS[k][1] * step };
  }
  if (k === "v" && !e.shiftKey) return { cmd: "selectTool" };
  return null;
}

/** A key that types a character (starting text editing on a selected shape). */
export function isPrintable(e: KeyPress): boolean {
  return e.key.length === 1 && !e.ctrlKey && !e.metaKey && !e.altKey && e.key !== " ";
}
