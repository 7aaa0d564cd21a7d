import { afterEach, describe, expect, it, vi } from "vitest";
import type { Editor } from "@tiptap/core";
import { readBody } from "./body";
import { loadBody, loadPieces } from "./progressive";
import { editorWith } from "./test/editorHarness";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
  vi.useRealTimers();
});

const blocks = [
  (i: number) => `## Heading ${i} with \`code\``,
  (i: number) => `Plain line one ${i}\nplain line two\nplain line three`,
  () => "<p></p>",
  (i: number) => `- item ${i}\n- item *two*`,
  (i: number) => `\`\`\`js\nconst a = ${i};\n\nconst b = 2;\n\`\`\``,
  (i: number) => `| a | b |\n| --- | --- |\n| ${i} | 2 |`,
  (i: number) => `&emsp;Indented paragraph ${i}`,
];

describe("loading a long body in pieces", () => {
  it("places every piece in order: the same document as reading the whole, outside the undo history", async () => {
    vi.useFakeTimers();
    const body = Array.from({ length: 1000 }, (_, i) => blocks[i % blocks.length](i)).join("\n\n") + "\n\n<p></p>";
    expect(body.length).toBeGreaterThan(30_000);
    expect(loadPieces(body).length).toBeGreaterThan(2);
    editor = editorWith("");
    const progress: number[] = [];
    let done = 0;
    loadBody(editor, body, { onProgress: (p) => progress.push(p), onDone: (n) => (done = n) });
    expect(done).toBe(0);
    expect(editor.state.doc.childCount).toBeGreaterThan(1);
    await vi.runAllTimersAsync();
    expect(done).toBe(loadPieces(body).length);
    expect(progress[0]).toBe(0);
    expect(progress.every((p, i) => p <= 99 && (i === 0 || p >= progress[i - 1]))).toBe(true);
    expect(editor.state.doc.toJSON()).toEqual(readBody(body, editor.schema).toJSON());
    editor.commands.undo();
    expect(editor.state.doc.toJSON()).toEqual(readBody(body, editor.schema).toJSON());
  }, 60_000);

  it("a load stopped half way places nothing more", async () => {
    vi.useFakeTimers();
    const body = Array.from({ length: 1000 }, (_, i) => `Line number ${i} of a long plain page`).join("\n");
    editor = editorWith("");
    let done = false;
    const stop = loadBody(editor, body, { onProgress: () => {}, onDone: () => (done = true) });
    const size = editor.state.doc.content.size;
    stop();
    await vi.runAllTimersAsync();
    expect(done).toBe(false);
    expect(editor.state.doc.content.size).toBe(size);
  }, 60_000);
});
