import { describe, expect, it, vi } from "vitest";
import type { Virtualizer } from "@tanstack/react-virtual";
import { rowSize } from "./CardGrid";

/** A virtualizer that knows row "r1" by a measured height and estimates the others at 144. */
function instance() {
  return {
    indexFromElement: (element: Element) => Number(element.getAttribute("data-index")),
    itemSizeCache: new Map([["r1", 170]]),
    options: { getItemKey: (index: number) => `r${index}`, estimateSize: () => 144, horizontal: false },
  } as unknown as Virtualizer<HTMLDivElement, Element>;
}

function row(index: number): HTMLElement {
  const element = document.createElement("div");
  element.setAttribute("data-index", String(index));
  // Reading the height as the row is attached would force a layout; it must not be read.
  Object.defineProperty(element, "offsetHeight", { get: vi.fn(() => 999) });
  return element;
}

describe("rowSize", () => {
  it.each([
    [0, 144],
    [1, 170],
  ])("keeps row %i at the height it is known by until the observer reports it", (index, expected) => {
    const element = row(index);
    expect(rowSize(element, undefined, instance())).toBe(expected);
    expect(Object.getOwnPropertyDescriptor(element, "offsetHeight")?.get).not.toHaveBeenCalled();
  });

  it("takes the observed border box once the observer reports the row", () => {
    const entry = { borderBoxSize: [{ blockSize: 188.4, inlineSize: 900 }] } as unknown as ResizeObserverEntry;
    expect(rowSize(row(0), entry, instance())).toBe(188);
  });
});

describe("CardGrid's frames", () => {
  it("of each new list holds the visible rows only; the rows beyond follow after it", async () => {
    const { createElement, createRef } = await import("react");
    const { act, render, waitFor, cleanup } = await import("@testing-library/react");
    const { CardGrid, OVERSCAN_ROWS } = await import("./CardGrid");
    // The list area is 300 pixels high (what the virtualizer reads of its scrolling element).
    const sizes = [vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(300), vi.spyOn(HTMLElement.prototype, "clientWidth", "get").mockReturnValue(900)];
    const records = Array.from({ length: 60 }, (_, i) => ({ id: `n${i}`, title: `Note ${i}`, kind: "", folder: "", subject: "", tags: [], favorite: false, updatedAt: "2026-01-01T00:00:00Z" }));
    const scroller = createRef<HTMLDivElement>();
    const actions = { open: vi.fn(), toggleSelect: vi.fn(), contextMenu: vi.fn(), toggleMenu: vi.fn(), closeMenu: vi.fn(), favorite: vi.fn(), edit: vi.fn(), delete: vi.fn() };
    const rows = () => document.querySelectorAll('[data-testid="card-grid"] > [data-index]').length;
    // Frames are held until the test lets the first one be painted.
    const frames: FrameRequestCallback[] = [];
    const raf = vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => frames.push(callback));
    try {
      // As in Home: the grid is in the page before the first list comes in.
      const grid = (active: boolean, list = records) =>
        createElement(
          "div",
          { ref: scroller, style: { height: 300, overflowY: "auto" } },
          createElement(CardGrid, { visible: list, columns: 3, active, loaded: active, scroller, notebooks: new Map(), pageCounts: new Map(), selection: new Set<string>(), menuFor: null, actions }),
        );
      const { rerender } = render(grid(false));
      rerender(grid(true));
      // 300 pixels show rows 0 and 1 (each 144 high, 12 apart); row 2 starts below them.
      await waitFor(() => expect(rows()).toBeGreaterThan(0));
      await new Promise((resolve) => setTimeout(resolve, 20));
      expect(rows()).toBe(2);
      raf.mockRestore();
      act(() => frames.splice(0).forEach((frame) => frame(performance.now())));
      await waitFor(() => expect(rows()).toBe(2 + OVERSCAN_ROWS));

      // A new list (a search's answer) starts again with the visible rows only.
      const held = vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => frames.push(callback));
      rerender(grid(true, records.slice(1)));
      expect(rows()).toBe(2);
      held.mockRestore();
      act(() => frames.splice(0).forEach((frame) => frame(performance.now())));
      await waitFor(() => expect(rows()).toBe(2 + OVERSCAN_ROWS));
    } finally {
      raf.mockRestore();
      cleanup();
      sizes.forEach((size) => size.mockRestore());
    }
  });
});
