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
