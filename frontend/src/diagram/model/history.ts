// The editor's undo history: snapshots of the diagram, at most 150 steps. A change tagged with
// the same key as the previous one within 800 ms replaces it (nudges, continuous edits).
import type { Diagram } from "./types";

export const HISTORY_LIMIT = 150;
export const COALESCE_MS = 800;

export interface History {
  present: Diagram;
  undo: Diagram[];
  redo: Diagram[];
  lastKey?: string;
  lastAt: number;
}

export function startHistory(d: Diagram): History {
  return { present: d, undo: [], redo: [], lastAt: -Infinity };
}

export function commit(h: History, next: Diagram, now: number, key?: string): History {
  if (next === h.present) return h;
  const coalesce = key !== undefined && key === h.lastKey && now - h.lastAt <= COALESCE_MS && h.undo.length > 0;
  const undo = coalesce ? h.undo : [...h.undo, h.present].slice(-HISTORY_LIMIT);
  return { present: next, undo, redo: [], lastKey: key, lastAt: now };
}

export function undo(h: History): History {
  if (!h.undo.length) return h;
  const prev = h.undo[h.undo.length - 1];
  return { present: prev, undo: h.undo.slice(0, -1), redo: [...h.redo, h.present], lastAt: -Infinity };
}

export function redo(h: History): History {
  if (!h.redo.length) return h;
  const next = h.redo[h.redo.length - 1];
  return { present: next, undo: [...h.undo, h.present].slice(-HISTORY_LIMIT), redo: h.redo.slice(0, -1), lastAt: -Infinity };
}
