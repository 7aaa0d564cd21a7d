// Progressive loading of long bodies: the body's text is cut between top-level blocks into
// pieces, the first piece is read and replaces the content at once, and every later piece is cut
// off, read and inserted after a short pause, so the first screen shows at once and the window
// keeps answering while a long page arrives. No step reads the whole body in one go.
import type { Editor } from "@tiptap/core";
import type { Fragment } from "@tiptap/pm/model";
import { Selection } from "@tiptap/pm/state";
import { readBody } from "./body";
import { bodyPieces, piecesOf } from "./bodyPieces";
import { loadGuardKey } from "./loadGuard";

/** Bodies longer than this are loaded in pieces. */
export const PROGRESSIVE_THRESHOLD = 30_000;
/** The pause between two pieces. */
export const PIECE_PAUSE_MS = 30;
const FIRST_BATCH = 10_000;
const LATER_BATCH = 15_000;
/** Later pieces are sized so that placing one takes about this long… */
const PIECE_TARGET_MS = 40;
/** …within these sizes (characters). */
const MIN_BATCH = 10_000;
const MAX_BATCH = 150_000;

/** The size of the next piece, from the size of the last one and the time placing it took: what
 *  would take about the target time, changing by at most half or double from one piece to the
 *  next. A page costs more per piece as it grows, and machines differ; fixed sizes would make a
 *  long page either load slowly in many small steps or pause the window with large ones. */
export function nextPieceSize(size: number, tookMs: number): number {
  const scale = Math.min(2, Math.max(0.5, PIECE_TARGET_MS / Math.max(tookMs, 1)));
  return Math.round(Math.min(MAX_BATCH, Math.max(MIN_BATCH, size * scale)));
}

/** The share of characters placed, as the whole percentage shown while loading (at most 99). */
export function loadedPercent(placed: number, total: number): number {
  if (total <= 0) return 0;
  return Math.min(99, Math.floor((placed / total) * 100));
}

export interface LoadCallbacks {
  onProgress: (percent: number) => void;
  /** Called once the last piece is placed, with the number of pieces. */
  onDone: (pieces: number) => void;
}

/** The body text cut into the pieces it is loaded in (one piece when it is short). */
export function loadPieces(body: string): string[] {
  return body.length > PROGRESSIVE_THRESHOLD ? bodyPieces(body, FIRST_BATCH, LATER_BATCH) : [body];
}

/** The pieces a body is loaded in, cut one by one as they are asked for; `next(size)` sets the
 *  size of the piece it returns. */
function pieceReader(body: string): Iterator<string, void, number | undefined> {
  return body.length > PROGRESSIVE_THRESHOLD ? piecesOf(body, FIRST_BATCH, LATER_BATCH) : [body][Symbol.iterator]();
}

/** The blocks a piece reads as; the last piece keeps the document's trailing empty paragraph. */
function pieceBlocks(editor: Editor, text: string, last: boolean): Fragment {
  return readBody(text, editor.schema, { trailingParagraph: last }).content;
}

/** Replaces the editor's content by the body, in pieces when it is long. The steps are kept out
 *  of the undo history and do not count as changes; until the last piece no other change is
 *  accepted (see loadGuard). Returns a function that stops the loading
 *  (leaving the page). */
export function loadBody(editor: Editor, body: string, cb: LoadCallbacks): () => void {
  const reader = pieceReader(body);
  let current = reader.next();
  let size = LATER_BATCH;
  let stopped = false;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let placed = 0;

  // where the next piece goes: after the pieces placed so far (the editor may have added an
  // empty paragraph after them, which the last piece replaces with its own ending)
  let end = 0;

  const place = (i: number, began: number) => {
    if (stopped || editor.isDestroyed) return;
    const piece = current.done ? "" : current.value;
    const last = placed + piece.length >= body.length;
    const frag = pieceBlocks(editor, piece, last);
    const { state } = editor.view;
    const tr = state.tr;
    if (i === 0) {
      tr.replaceWith(0, state.doc.content.size, frag.size ? frag : state.schema.nodes.paragraph.create());
      end = frag.size;
    } else if (frag.size) {
      const at = Math.min(end, state.doc.content.size);
      if (last) tr.replaceWith(at, state.doc.content.size, frag);
      else tr.insert(at, frag);
      end = at + frag.size;
    }
    // the page stays read-only until the last piece (a load stopped half way leaves it so)
    // the body is read as it is: no links are added to it
    tr.setMeta("addToHistory", false).setMeta("preventUpdate", true).setMeta("preventAutolink", true).setMeta("surfaceLoad", true).setMeta(loadGuardKey, !last);
    if (i === 0) tr.setSelection(Selection.atStart(tr.doc));
    editor.view.dispatch(tr);
    placed += piece.length;
    if (!last) {
      cb.onProgress(loadedPercent(placed, body.length));
      // the first piece is sized for the first screen; the next ones follow the time they take
      if (i > 0) size = nextPieceSize(size, performance.now() - began);
      timer = setTimeout(() => {
        const t = performance.now();
        current = reader.next(size);
        place(i + 1, t);
      }, PIECE_PAUSE_MS);
    } else {
      cb.onDone(i + 1);
    }
  };
  if (body.length > PROGRESSIVE_THRESHOLD) cb.onProgress(0);
  place(0, performance.now());
  return () => {
    stopped = true;
    if (timer) clearTimeout(timer);
  };
}
