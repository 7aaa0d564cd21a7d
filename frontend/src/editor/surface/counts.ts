// Word and character counts of the page or of the selection.
import type { Node as PMNode } from "@tiptap/pm/model";
import type { EditorState } from "@tiptap/pm/state";

/** The document's text, a newline between blocks, trailing whitespace removed. */
export function documentText(doc: PMNode): string {
  return doc.textBetween(0, doc.content.size, "\n", " ").replace(/\s+$/, "");
}

export function countText(text: string): { words: number; chars: number } {
  const words = text.match(/\S+/g)?.length ?? 0;
  return { words, chars: text.length };
}

/** The selected text (ranges joined by newlines; trailing whitespace removed when the selection
 *  reaches the end of the document), or null when nothing but whitespace is selected. */
export function selectionText(state: EditorState): string | null {
  const sel = state.selection;
  if (sel.empty) return null;
  const parts = sel.ranges.map((r) => state.doc.textBetween(r.$from.pos, r.$to.pos, "\n", " "));
  let text = parts.join("\n");
  if (sel.to >= state.doc.content.size - 2) text = text.replace(/\s+$/, "");
  return text.trim() ? text : null;
}
