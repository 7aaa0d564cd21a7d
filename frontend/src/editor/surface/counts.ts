// Word and character counts of the page or of the selection.
import type { Node as PMNode } from "@tiptap/pm/model";
import type { EditorState } from "@tiptap/pm/state";

/** The document's text, a newline between blocks, trailing whitespace removed. */
export function documentText(doc: PMNode): string {
  return doc.textBetween(0, doc.content.size, "\n", " ").replace(/\s+$/, "");
}

/** Whether a UTF-16 code unit is whitespace (as \s matches). */
function isSpace(c: number): boolean {
  if (c <= 32) return c === 32 || (c >= 9 && c <= 13);
  if (c < 160) return false;
  return c === 160 || c === 0x1680 || (c >= 0x2000 && c <= 0x200a) || c === 0x2028 || c === 0x2029 || c === 0x202f || c === 0x205f || c === 0x3000 || c === 0xfeff;
}

/** Words (runs of non-whitespace) and characters; counted without copying the text, since a
 *  long page's text is large. */
export function countText(text: string): { words: number; chars: number } {
  let words = 0;
  let inWord = false;
  for (let i = 0; i < text.length; i++) {
    const space = isSpace(text.charCodeAt(i));
    if (!space && !inWord) words++;
    inWord = !space;
  }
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
