// Colouring drawn as decorations whose slow part (language detection, highlighting) is worked out
// in idle time: a block whose colouring is already known is drawn with the change that brings it;
// any other block keeps its old colours (mapped through the change) and is put on a list, worked
// out a few blocks at a time when the window is idle, and drawn then. Only the blocks a change
// touches are looked at, nothing runs while a long body is loading, and no step walks the page.
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, type PluginKey, type EditorState, type Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet, type EditorView } from "@tiptap/pm/view";
import { isLoading } from "./loadGuard";

export interface ColouringSpec {
  key: PluginKey<ColouringState>;
  /** Whether a node is a block this colouring draws on (the scan does not look inside it). */
  isBlock: (node: PMNode) => boolean;
  /** The decorations of a block at `pos` when its colouring is known, else null. */
  known: (block: PMNode, pos: number) => Decoration[] | null;
  /** Works out a block's colouring, so that `known` gives it afterwards (the slow part). */
  work: (block: PMNode) => void;
}

export interface ColouringState {
  set: DecorationSet;
  /** Positions of the blocks whose colouring waits to be worked out, ascending. */
  pending: number[];
}

/** Calls `each` for the blocks of a colouring between two positions. */
export function blocksBetween(doc: PMNode, from: number, to: number, isBlock: (n: PMNode) => boolean, each: (block: PMNode, pos: number) => void): void {
  doc.nodesBetween(from, to, (node, pos) => {
    if (isBlock(node)) {
      each(node, pos);
      return false;
    }
    return !node.isTextblock && !node.isAtom;
  });
}

/** The ranges of the new document a transaction changed: what its steps replaced, and what they
 *  changed in place (marks added or removed, attributes set), which moves nothing. */
export function changedRanges(tr: Transaction): [number, number][] {
  const out: [number, number][] = [];
  const size = tr.doc.content.size;
  const push = (i: number, from: number, to: number) => {
    const rest = tr.mapping.slice(i + 1);
    const a = Math.max(0, Math.min(rest.map(from, -1), size));
    out.push([a, Math.max(a, Math.min(rest.map(to, 1), size))]);
  };
  tr.steps.forEach((step, i) => {
    tr.mapping.maps[i].forEach((_os, _oe, ns, ne) => push(i, ns, ne));
    const s = step as unknown as { from?: unknown; to?: unknown; pos?: unknown };
    if (typeof s.from === "number" && typeof s.to === "number") push(i, tr.mapping.maps[i].map(s.from, -1), tr.mapping.maps[i].map(s.to, 1));
    else if (typeof s.pos === "number") push(i, s.pos, s.pos + 1);
  });
  return out;
}

/** The nodes at ascending positions, found in one walk over the page's top-level blocks (looking
 *  each one up from the start would walk the page once per position). */
export function* nodesAtSorted(doc: PMNode, positions: Iterable<number>): Generator<[number, PMNode | null]> {
  let index = 0;
  let start = 0;
  for (const pos of positions) {
    while (index < doc.childCount && start + doc.child(index).nodeSize <= pos) start += doc.child(index++).nodeSize;
    if (index >= doc.childCount || pos < start) {
      yield [pos, null];
      continue;
    }
    const child = doc.child(index);
    yield [pos, pos === start ? child : child.nodeAt(pos - start - 1)];
  }
}

/** Redraws the blocks at ascending `positions` (of `doc`) in `set`: known ones get their
 *  colouring, the others keep what they had; returns the new set and the positions still waiting. */
function redraw(spec: ColouringSpec, doc: PMNode, set: DecorationSet, positions: Iterable<number>): { set: DecorationSet; waiting: number[] } {
  const waiting: number[] = [];
  for (const [pos, block] of nodesAtSorted(doc, positions)) {
    if (!block || !spec.isBlock(block)) continue;
    const decos = spec.known(block, pos);
    if (!decos) {
      waiting.push(pos);
      continue;
    }
    const old = set.find(pos, pos + block.nodeSize);
    if (old.length) set = set.remove(old);
    if (decos.length) set = set.add(doc, decos);
  }
  return { set, waiting };
}

const union = (a: number[], b: Iterable<number>): number[] => [...new Set([...a, ...b])].sort((x, y) => x - y);

/** The first state: known blocks drawn, the others waiting. */
export function initialColouring(spec: ColouringSpec, doc: PMNode): ColouringState {
  const found: number[] = [];
  blocksBetween(doc, 0, doc.content.size, spec.isBlock, (_b, pos) => found.push(pos));
  const { set, waiting } = redraw(spec, doc, DecorationSet.empty, found);
  return { set, pending: waiting };
}

/** The state after a transaction: mapped, the blocks in the changed ranges redrawn (or put on the
 *  waiting list), and the blocks named by a "worked" meta redrawn. */
export function applyColouring(spec: ColouringSpec, tr: Transaction, prev: ColouringState): ColouringState {
  const worked = tr.getMeta(spec.key) as number[] | undefined;
  if (!tr.docChanged && !worked) return prev;
  let set = prev.set;
  let pending = prev.pending;
  const touched = new Set<number>();
  if (tr.docChanged) {
    set = set.map(tr.mapping, tr.doc);
    pending = [];
    for (const pos of prev.pending) {
      const r = tr.mapping.mapResult(pos, 1);
      if (!r.deleted) pending.push(r.pos);
    }
    for (const [from, to] of changedRanges(tr)) blocksBetween(tr.doc, from, to, spec.isBlock, (_b, pos) => touched.add(pos));
  }
  if (worked) for (const pos of worked) touched.add(pos);
  if (!touched.size) return { set, pending };
  const done = redraw(spec, tr.doc, set, [...touched].sort((a, b) => a - b));
  const kept = pending.filter((p) => !touched.has(p));
  return { set: done.set, pending: union(kept, done.waiting) };
}

/** At most this long is spent working out colourings in one idle slice… */
const SLICE_MS = 12;
/** …and at most this many blocks are redrawn with one change. */
const SLICE_BLOCKS = 200;

type IdleHandle = { cancel: () => void };
function whenIdle(run: () => void): IdleHandle {
  const w = globalThis as { requestIdleCallback?: (cb: () => void, o?: { timeout: number }) => number; cancelIdleCallback?: (h: number) => void };
  if (w.requestIdleCallback && w.cancelIdleCallback) {
    const h = w.requestIdleCallback(run, { timeout: 500 });
    return { cancel: () => w.cancelIdleCallback!(h) };
  }
  const t = setTimeout(run, 20);
  return { cancel: () => clearTimeout(t) };
}

/** Works out the next waiting blocks (within a slice) and names them with a "worked" meta. */
export function workSlice(spec: ColouringSpec, state: EditorState, sliceMs = SLICE_MS): Transaction | null {
  const { pending } = spec.key.getState(state)!;
  if (!pending.length) return null;
  const end = performance.now() + sliceMs;
  const worked: number[] = [];
  for (const [pos, block] of nodesAtSorted(state.doc, pending)) {
    if (block && spec.isBlock(block)) spec.work(block);
    worked.push(pos);
    if (worked.length >= SLICE_BLOCKS || performance.now() > end) break;
  }
  return state.tr.setMeta(spec.key, worked).setMeta("addToHistory", false);
}

/** The plugin drawing a colouring, with its idle worker. */
export function colouringPlugin(spec: ColouringSpec): Plugin<ColouringState> {
  return new Plugin<ColouringState>({
    key: spec.key,
    state: {
      init: (_c, state) => initialColouring(spec, state.doc),
      apply: (tr, prev) => applyColouring(spec, tr, prev),
    },
    props: { decorations: (state) => spec.key.getState(state)!.set },
    view: (view: EditorView) => {
      let idle: IdleHandle | null = null;
      const schedule = () => {
        if (idle || !spec.key.getState(view.state)!.pending.length || isLoading(view.state)) return;
        idle = whenIdle(() => {
          idle = null;
          if (view.isDestroyed || isLoading(view.state)) return;
          const tr = workSlice(spec, view.state);
          if (tr) view.dispatch(tr);
        });
      };
      schedule();
      return {
        update: schedule,
        destroy: () => idle?.cancel(),
      };
    },
  });
}

export { Decoration };
