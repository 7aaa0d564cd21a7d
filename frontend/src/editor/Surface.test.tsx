import { describe, expect, it, vi } from "vitest";
import { act, render, waitFor } from "@testing-library/react";
import { createRef } from "react";
import { Surface, type SurfaceHandle } from "./Surface";

function mount(body: string, extra: Partial<Parameters<typeof Surface>[0]> = {}) {
  const ref = createRef<SurfaceHandle>();
  const onBodyChange = vi.fn();
  const onReady = vi.fn();
  const utils = render(
    <Surface ref={ref} body={body} editable wrap assetsDir="/data/assets" saveAsset={async () => "assets/x.png"} onBodyChange={onBodyChange} onReady={onReady} {...extra} />,
  );
  return { ref, onBodyChange, onReady, ...utils };
}

describe("Surface body contract", () => {
  it("reads the body, reports ready, and writes typed text back without reporting the load", async () => {
    const { ref, onBodyChange, onReady, container } = mount("# Title\n\nfirst line");
    await waitFor(() => expect(onReady).toHaveBeenCalledTimes(1));
    expect(container.querySelector(".markdown-body.quillnest-prose")).not.toBeNull();
    expect(container.querySelector(".wrap-on")).not.toBeNull();
    expect(onBodyChange).not.toHaveBeenCalled();
    const editor = ref.current!.editor!;
    expect(editor.isEditable).toBe(true);
    act(() => {
      editor.commands.setTextSelection(editor.state.doc.content.size - 3); // end of "first line", before the trailing paragraph
      editor.commands.insertContent("!");
    });
    expect(ref.current!.getBody()).toBe("# Title\n\nfirst line!");
    await waitFor(() => expect(onBodyChange).toHaveBeenCalledWith("# Title\n\nfirst line!"));
  });

  it("replaces the content when the body changes from outside, and not when it echoes its own text", async () => {
    const { ref, onReady, rerender, onBodyChange } = mount("one");
    await waitFor(() => expect(onReady).toHaveBeenCalledTimes(1));
    const editor = ref.current!.editor!;
    act(() => void editor.commands.insertContentAt(4, "X"));
    const out = ref.current!.getBody();
    expect(out).toBe("oneX");
    rerender(<Surface ref={ref} body={out} editable wrap assetsDir="/data/assets" saveAsset={async () => ""} onBodyChange={onBodyChange} onReady={onReady} />);
    expect(onReady).toHaveBeenCalledTimes(1);
    expect(editor.can().undo()).toBe(true);
    rerender(<Surface ref={ref} body={"two\nlines"} editable wrap assetsDir="/data/assets" saveAsset={async () => ""} onBodyChange={onBodyChange} onReady={onReady} />);
    await waitFor(() => expect(onReady).toHaveBeenCalledTimes(2));
    expect(ref.current!.getBody()).toBe("two\nlines");
  });

  it("loads a long body in pieces: read-only with a label until done, and undo keeps the text", async () => {
    vi.useFakeTimers();
    try {
      const line = "A line of text that is long enough to count for something here.";
      const body = Array.from({ length: 650 }, (_, i) => `${i} ${line}`).join("\n");
      expect(body.length).toBeGreaterThan(40_000);
      const { ref, onReady, getByTestId, queryByTestId } = mount(body);
      const editor = ref.current!.editor!;
      expect(getByTestId("surface-loading").textContent).toMatch(/^Loading the rest of the page… \d+%$/);
      // read-only: an edit is refused, and the page says so
      const before = editor.state.doc;
      act(() => void editor.commands.insertContentAt(1, "typed while loading "));
      expect(editor.state.doc.eq(before)).toBe(true);
      expect(editor.view.dom.getAttribute("aria-readonly")).toBe("true");
      expect(onReady).not.toHaveBeenCalled();
      await act(async () => void (await vi.runAllTimersAsync()));
      expect(onReady).toHaveBeenCalledTimes(1);
      expect(queryByTestId("surface-loading")).toBeNull();
      expect(editor.isEditable).toBe(true);
      expect(editor.view.dom.hasAttribute("aria-readonly")).toBe(false);
      expect(ref.current!.getBody()).toBe(body);
      act(() => void editor.commands.undo());
      expect(ref.current!.getBody()).toBe(body);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("Surface body echo", () => {
  it("does not reload when the page editor hands back an older text it produced", async () => {
    const { ref, onReady, rerender, onBodyChange } = mount("a");
    await waitFor(() => expect(onReady).toHaveBeenCalledTimes(1));
    const editor = ref.current!.editor!;
    const props = { editable: true, wrap: true, assetsDir: "/data/assets", saveAsset: async () => "", onBodyChange, onReady };
    act(() => void editor.commands.insertContentAt(2, "b"));
    const first = ref.current!.getBody();
    act(() => void editor.commands.insertContentAt(3, "c"));
    expect(ref.current!.getBody()).toBe("abc");
    rerender(<Surface ref={ref} body={first} {...props} />);
    expect(ref.current!.getBody()).toBe("abc");
    expect(onReady).toHaveBeenCalledTimes(1);
  });
});
