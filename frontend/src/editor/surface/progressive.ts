// Progressive loading of long bodies: the body's text is cut between top-level blocks into
// pieces, the first piece is read and replaces the content at once, and every later piece is read
// and inserted after a short pause, so the first screen shows at once and the window keeps
// answering while a long page arrives. No step reads the whole body in one go.
import type { Editor } from "@tiptap/core";
import type { Fragment } from "@tiptap/pm/model";
import { Selection } from "@tiptap/pm/state";
import { readBody } from "./body";
import { bodyPieces } from "./bodyPieces";

/** Bodies longer than this are loaded in pieces. */
export const PROGRESSIVE_THRESHOLD = 30_000;
/** The pause between two pieces. */
export const PIECE_PAUSE_MS = 30;
const FIRST_BATCH = 10_000;
const LATER_BATCH = 15_000;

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

/** The blocks a piece reads as; the last piece keeps the document's trailing empty paragraph. */
function pieceBlocks(editor: Editor, text: string, last: boolean): Fragment {
  return readBody(text, editor.schema, { trailingParagraph: last }).content;
}

/** Replaces the editor's content by the body, in pieces when it is long. The steps are kept out
 *  of the undo history and do not count as changes. Returns a function that stops the loading
 *  (leaving the page). */
export function loadBody(editor: Editor, body: string, cb: LoadCallbacks): () => void {
  const pieces = loadPieces(body);
  let stopped = false;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let placed = 0;

  // where the next piece goes: after the pieces placed so far (the editor may have added an
  // empty paragraph after them, which the last piece replaces with its own ending)
  let end = 0;

  const place = (i: number) => {
    if (stopped || editor.isDestroyed) return;
    const last = i === pieces.length - 1;
    const frag = pieceBlocks(editor, pieces[i], last);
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
    tr.setMeta("addToHistory", false).setMeta("preventUpdate", true).setMeta("surfaceLoad", true);
    if (i === 0) tr.setSelection(Selection.atStart(tr.doc));
    if (tr.docChanged || i === 0) editor.view.dispatch(tr);
    placed += pieces[i].length;
    if (!last) {
      cb.onProgress(loadedPercent(placed, body.length));
      timer = setTimeout(() => place(i + 1), PIECE_PAUSE_MS);
    } else {
      cb.onDone(pieces.length);
    }
  };
  if (pieces.length > 1) cb.onProgress(0);
  place(0);
  return () => {
    stopped = true;
    if (timer) clearTimeout(timer);
  };
}
