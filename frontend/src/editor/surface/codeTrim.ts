// Inline code and code blocks first trim the selection, so that no extra block is caught by a
// selection edge that sits on a block boundary (as a triple click or a drag past a line leaves).
import type { EditorState } from "@tiptap/pm/state";
import { TextSelection } from "@tiptap/pm/state";

/** The selection without a caught-empty edge: an end sitting at the start of a text block
 *  (after the previous one ended) moves back to the end of the previous one, and a start at the
 *  very end of a text block moves forward to the start of the next one. */
export function trimmedCodeSelection(state: EditorState): TextSelection | null {
  const sel = state.selection;
  if (sel.empty || !(sel instanceof TextSelection)) return null;
  let { from, to } = sel;
  const $from = state.doc.resolve(from);
  if ($from.parent.isTextblock && $from.parentOffset === $from.parent.content.size && from < to) {
    const next = TextSelection.findFrom(state.doc.resolve($from.after()), 1, true);
    if (next && next.from <= to) from = next.from;
  }
  const $to = state.doc.resolve(to);
  if ($to.parent.isTextblock && $to.parentOffset === 0 && to > from) {
    const prev = TextSelection.findFrom(state.doc.resolve($to.before()), -1, true);
    if (prev && prev.to >= from) to = prev.to;
  }
  if (from === sel.from && to === sel.to) return null;
  return TextSelection.create(state.doc, from, Math.max(from, to));
}
