import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/core";
import { bodyOf, editorWith } from "./test/editorHarness";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

const pointer = (type: string, x: number, y: number) => new PointerEvent(type, { clientX: x, clientY: y, button: 0, bubbles: true, cancelable: true });

describe("shapes on the page", () => {
  it("are drawn with their outline and offset, moved by the grip and put back by a double click", () => {
    editor = editorWith('<div data-shape="diamond" data-dx="5" data-dy="3"><p>a</p></div>');
    const shape = editor.view.dom.querySelector<HTMLElement>(".shape-node")!;
    expect(shape.classList.contains("shape-diamond")).toBe(true);
    expect(shape.style.translate).toBe("5px 3px");
    const grip = shape.querySelector<HTMLElement>(".qn-shape-grip")!;
    expect(grip.title).toBe("Drag to move the shape · double-click to put it back");

    grip.dispatchEvent(pointer("pointerdown", 100, 100));
    window.dispatchEvent(pointer("pointermove", 130.4, 90));
    window.dispatchEvent(pointer("pointerup", 130.4, 90));
    expect(bodyOf(editor)).toContain('data-shape="diamond" data-dx="35" data-dy="-7"');

    grip.dispatchEvent(new MouseEvent("dblclick", { bubbles: true, cancelable: true }));
    expect(bodyOf(editor)).not.toContain("data-dx");
    expect(editor.view.dom.querySelector<HTMLElement>(".shape-node")!.style.translate).toBe("");
  });

  it("a click on the grip without moving changes nothing", () => {
    editor = editorWith('<div data-shape="pill"><p>a</p></div>');
    const before = editor.state.doc;
    const grip = editor.view.dom.querySelector<HTMLElement>(".qn-shape-grip")!;
    grip.dispatchEvent(pointer("pointerdown", 10, 10));
    window.dispatchEvent(pointer("pointerup", 10, 10));
    expect(editor.state.doc).toBe(before);
  });
});
