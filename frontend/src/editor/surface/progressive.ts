// Progressive loading of long bodies: the body is read once into a document, its top-level
// blocks are cut into batches, the first batch replaces the content and every later batch is
// inserted after a short pause, so the window keeps answering while a long page arrives.
import type { Editor } from "@tiptap/core";
import { Fragment, type Node as PMNode } from "@tiptap/pm/model";
import { Selection } from "@tiptap/pm/state";

/** Bodies longer than this are loaded in pieces. */
export const PROGRESSIVE_THRESHOLD = 30_000;
/** The pause between two pieces. */
export const PIECE_PAUSE_MS = 30;
const FIRST_BATCH = 10_000;
const LATER_BATCH = 15_000;

/** Cuts sizes (in order) into batches: a batch takes items while it holds fewer than `first`
 *  characters (the first batch) or `later` characters (the others); each batch has at least one
 *  item. Returns the index ranges [start, end). */
export function batchRanges(sizes: readonly number[], first = FIRST_BATCH, later = LATER_BATCH): [number, number][] {
  const out: [number, number][] = [];
  let start = 0;
  while (start < sizes.length) {
    const limit = out.length === 0 ? first : later;
    let end = start;
    let held = 0;
    while (end < sizes.length && (end === start || held < limit)) held += sizes[end++];
    out.push([start, end]);
    start = end;
  }
  return out;
}

/** The share of characters placed, as the whole percentage shown while loading (at most 99). */
export function loadedPercent(placed: number, total: number): number {
  if (total <= 0) return 0;
  return Math.min(99, Math.floor((placed / total) * 100));
}

/** The size of a top-level block as counted for batching: its text plus its markup. */
export function blockWeight(node: PMNode): number {
  return node.nodeSize + node.textContent.length;
}

export interface LoadCallbacks {
  onProgress: (percent: number) => void;
  /** Called once the last piece is placed, with the number of pieces. */
  onDone: (pieces: number) => void;
}

/** Replaces the editor's content by `doc`, in pieces when the body is long. The steps are kept
 *  out of the undo history and do not count as changes. Returns a function that stops the
 *  loading (leaving the page). */
export function loadDocument(editor: Editor, doc: PMNode, progressive: boolean, cb: LoadCallbacks): () => void {
  const blocks: PMNode[] = [];
  doc.forEach((n) => blocks.push(n));
  const weights = blocks.map(blockWeight);
  const total = weights.reduce((a, b) => a + b, 0);
  const ranges = progressive ? batchRanges(weights) : [[0, blocks.length] as [number, number]];
  let stopped = false;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let placed = 0;

  const place = (i: number) => {
    if (stopped || editor.isDestroyed) return;
    const [s, e] = ranges[i] ?? [0, 0];
    const frag = Fragment.fromArray(blocks.slice(s, e));
    const { state } = editor.view;
    const tr = state.tr;
    if (i === 0) {
      tr.replaceWith(0, state.doc.content.size, frag.size ? frag : state.schema.nodes.paragraph.create());
    } else {
      const last = state.doc.lastChild;
      const atEnd = last && last.type.name === "paragraph" && last.childCount === 0 && !last.attrs.indent;
      const pos = atEnd ? state.doc.content.size - last.nodeSize : state.doc.content.size;
      tr.insert(pos, frag);
    }
    tr.setMeta("addToHistory", false).setMeta("preventUpdate", true).setMeta("surfaceLoad", true);
    if (i === 0) tr.setSelection(Selection.atStart(tr.doc));
    editor.view.dispatch(tr);
    for (let k = s; k < e; k++) placed += weights[k];
    if (i + 1 < ranges.length) {
      cb.onProgress(loadedPercent(placed, total));
      timer = setTimeout(() => place(i + 1), PIECE_PAUSE_MS);
    } else {
      cb.onDone(ranges.length);
    }
  };
  if (progressive && ranges.length > 1) cb.onProgress(0);
  place(0);
  return () => {
    stopped = true;
    if (timer) clearTimeout(timer);
  };
}
