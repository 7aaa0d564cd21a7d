// Obfuscation and redaction: the tools that destroy text before a page leaves the machine.
// The text forms are pure; applyTextTool changes the selected text pieces in one undoable step.
import type { Editor } from "@tiptap/core";

export type TextTool = "obfuscate" | "redactXxx" | "redactBar";

const ALPHABET = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

/** Every non-whitespace character becomes a random letter or digit; whitespace is kept. */
export function obfuscateText(text: string, random: () => number = Math.random): string {
  return replaceChars(text, (ch) => (/\s/.test(ch) ? ch : ALPHABET[Math.floor(random() * ALPHABET.length)]));
}

/** Every non-whitespace character becomes "X"; the word shapes stay. */
export function redactXxx(text: string): string {
  return replaceChars(text, (ch) => (/\s/.test(ch) ? ch : "X"));
}

/** Every character, spaces included, becomes "X" (the run is then drawn as one bar). */
export function redactBar(text: string): string {
  return replaceChars(text, () => "X");
}

// Works on UTF-16 code units so the length in the document stays the same (positions after the
// piece do not move); a surrogate pair becomes two characters.
function replaceChars(text: string, f: (ch: string) => string): string {
  let out = "";
  for (let i = 0; i < text.length; i++) out += f(text[i]);
  return out;
}

export function noSelectionMessage(tool: TextTool): string {
  return tool === "obfuscate"
    ? "Select some text in the note first, then click Obfuscate."
    : "Select some text in the note first, then click Redact.";
}

/**
 * Replaces the text pieces inside the selection (last to first, keeping their marks) in one
 * step. Returns the message to show when there is nothing to work on, or null when done.
 */
export function applyTextTool(editor: Editor, tool: TextTool, random: () => number = Math.random): string | null {
  const { state } = editor;
  const { from, to, empty } = state.selection;
  if (empty || !editor.isEditable) return noSelectionMessage(tool);
  const pieces: { from: number; to: number; text: string }[] = [];
  state.doc.nodesBetween(from, to, (node, pos) => {
    if (!node.isText) return true;
    const start = Math.max(from, pos);
    const end = Math.min(to, pos + node.nodeSize);
    if (end > start) pieces.push({ from: start, to: end, text: node.text!.slice(start - pos, end - pos) });
    return false;
  });
  if (pieces.length === 0) return noSelectionMessage(tool);
  const tr = state.tr;
  const bar = state.schema.marks.redaction;
  for (const piece of pieces.reverse()) {
    const text = tool === "obfuscate" ? obfuscateText(piece.text, random) : tool === "redactXxx" ? redactXxx(piece.text) : redactBar(piece.text);
    const marks = state.doc.resolve(piece.from + 1).marks();
    tr.replaceWith(piece.from, piece.to, state.schema.text(text, marks));
    if (tool === "redactBar" && bar) tr.addMark(piece.from, piece.to, bar.create());
  }
  editor.view.dispatch(tr);
  editor.view.focus();
  return null;
}
