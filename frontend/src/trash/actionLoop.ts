// The loop shared by Restore and Delete forever: one host call per selected item, in the
// list's own order, stopping at the first failure.
import { errorText } from "../api";

export interface LoopResult {
  done: string[];
  error: string | null;
}

export async function runOnItems(ids: readonly string[], call: (id: string) => Promise<unknown>): Promise<LoopResult> {
  const done: string[] = [];
  for (const id of ids) {
    try {
      await call(id);
      done.push(id);
    } catch (reason) {
      return { done, error: errorText(reason) };
    }
  }
  return { done, error: null };
}

export interface Selection {
  selected: Set<string>;
  anchor: string | null;
}

/** A click on a row of the sorted view `order` (ids), with Shift and Ctrl/⌘ as held. */
export function clickRow(sel: Selection, order: readonly string[], id: string, shift: boolean, toggle: boolean): Selection {
  if (shift && sel.anchor !== null && order.includes(sel.anchor)) {
    const a = order.indexOf(sel.anchor);
    const b = order.indexOf(id);
    const [from, to] = a <= b ? [a, b] : [b, a];
    return { selected: new Set(order.slice(from, to + 1)), anchor: sel.anchor };
  }
  if (toggle) {
    const selected = new Set(sel.selected);
    if (selected.has(id)) selected.delete(id);
    else selected.add(id);
    return { selected, anchor: id };
  }
  return { selected: new Set([id]), anchor: id };
}
