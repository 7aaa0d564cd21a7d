import { afterEach, describe, expect, it, vi } from "vitest";
import type { Editor } from "@tiptap/core";
import { readBody } from "./body";
import { loadBody, loadPieces, nextPieceSize } from "./progressive";
import { isLoading } from "./loadGuard";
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
    let steps = 0;
    editor.on("transaction", ({ transaction }) => void (transaction.getMeta("surfaceLoad") && steps++));
    loadBody(editor, body, { onProgress: (p) => progress.push(p), onDone: (n) => (done = n) });
    expect(done).toBe(0);
    expect(editor.state.doc.childCount).toBeGreaterThan(1);
    await vi.runAllTimersAsync();
    expect(done).toBe(steps);
    expect(done).toBeGreaterThan(2);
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

  it("refuses every other change until the last piece is in place, then accepts them", async () => {
    vi.useFakeTimers();
    const body = Array.from({ length: 3000 }, (_, i) => `Line number ${i} of a long plain page`).join("\n");
    editor = editorWith("");
    const ed = editor;
    expect(loadPieces(body).length).toBeGreaterThan(5);
    const attempts: [string, () => unknown][] = [
      ["typing", () => ed.view.dispatch(ed.state.tr.insertText("X", 1))],
      ["a command", () => ed.commands.insertContentAt(1, "Y")],
      ["a toolbar mark", () => ed.chain().setTextSelection({ from: 1, to: 5 }).toggleBold().run()],
      ["a new block", () => ed.commands.setNodeSelection(0) && ed.commands.deleteSelection()],
    ];
    let done = false;
    loadBody(ed, body, { onProgress: () => {}, onDone: () => (done = true) });
    expect(isLoading(ed.state)).toBe(true);
    expect(ed.view.dom.getAttribute("aria-readonly")).toBe("true");
    for (const [k, [what, attempt]] of attempts.entries()) {
      const before = ed.state.doc;
      attempt();
      expect(ed.state.doc.eq(before), what).toBe(true);
      // the later attempts come once a second piece is in place
      if (k === 1) await vi.advanceTimersByTimeAsync(31);
    }
    expect(done).toBe(false);
    await vi.runAllTimersAsync();
    expect(done).toBe(true);
    expect(ed.state.doc.toJSON()).toEqual(readBody(body, ed.schema).toJSON());
    expect(isLoading(ed.state)).toBe(false);
    expect(ed.view.dom.hasAttribute("aria-readonly")).toBe(false);
    ed.view.dispatch(ed.state.tr.insertText("X", 1));
    expect(ed.state.doc.textContent.startsWith("XLine number 0")).toBe(true);
  }, 60_000);

  it.each([
    ["a quick piece doubles the next one", 15_000, 10, 30_000],
    ["a piece on target keeps its size", 20_000, 40, 20_000],
    ["a slow piece halves the next one", 40_000, 400, 20_000],
    ["never below the smallest size", 12_000, 1000, 10_000],
    ["never above the largest size", 120_000, 1, 150_000],
    ["a piece measured as taking no time still only doubles", 20_000, 0, 40_000],
  ])("piece sizes: %s", (_name, size, took, next) => {
    expect(nextPieceSize(size, took)).toBe(next);
  });
});
