import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { readDiagram, type Diagram } from "../model/types";
import FullEditor from "./FullEditor";

afterEach(cleanup);

function open(initial: Diagram = readDiagram({})) {
  const changes: Diagram[] = [];
  const onClose = vi.fn();
  render(<FullEditor initial={initial} onChange={(d) => changes.push(d)} onClose={onClose} onDelete={() => {}} insertImage={async () => {}} />);
  const root = screen.getByTestId("diagram-editor");
  const key = (key: string, mods: Partial<KeyboardEventInit> = {}) => fireEvent.keyDown(root, { key, ...mods });
  return { changes, onClose, root, key, last: () => changes[changes.length - 1] };
}

describe("the full editor", () => {
  it("writes every change back at once: a shape from the palette, its text, deleting and undoing", () => {
    const e = open();
    fireEvent.click(screen.getByRole("button", { name: "Process" }));
    expect(e.last().nodes).toMatchObject([{ kind: "rect", text: "Process", w: 120, h: 60, color: "default" }]);
    e.key("Q");
    const box = screen.getByTestId("diagram-text") as HTMLTextAreaElement;
    expect(box.value).toBe("Q");
    fireEvent.change(box, { target: { value: "Queue" } });
    fireEvent.keyDown(box, { key: "Enter" });
    expect(e.last().nodes[0].text).toBe("Queue");
    e.key("Delete");
    expect(e.last().nodes).toEqual([]);
    e.key("z", { ctrlKey: true });
    expect(e.last().nodes[0].text).toBe("Queue");
    e.key("a", { ctrlKey: true });
    e.key("Tab");
    expect(e.last().nodes).toHaveLength(2);
    expect(e.last().edges).toMatchObject([{ fromPort: "e", toPort: "w", route: "elbow" }]);
  });

  it("Escape clears the selection before it leaves; keys do not reach the page", () => {
    const e = open(readDiagram({ nodes: [{ id: "a", kind: "rect", x: 0, y: 0 }] }));
    const pageKeys = vi.fn();
    window.addEventListener("keydown", pageKeys);
    e.key("a", { ctrlKey: true });
    e.key("Escape");
    expect(e.onClose).not.toHaveBeenCalled();
    e.key("Escape");
    expect(e.onClose).toHaveBeenCalledOnce();
    window.removeEventListener("keydown", pageKeys);
    expect(pageKeys).not.toHaveBeenCalled();
  });
});
