import { describe, expect, it } from "vitest";
import type { NoteSummary } from "../../api";
import { clampLinksWidth, clampPanelWidth, movePage } from "./notebookOrder";

const p = (id: string, pinned = false): NoteSummary => ({ id, title: id, tags: [], updatedAt: "", pinned });
const pages = [p("a", true), p("b", true), p("c"), p("d"), p("e")];

describe("movePage", () => {
  it.each([
    ["e", "c", false, ["a", "b", "e", "c", "d"]],
    ["c", "e", true, ["a", "b", "d", "e", "c"]],
    ["c", "d", false, null],
    ["c", "c", true, null],
    ["b", "a", false, ["b", "a", "c", "d", "e"]],
    ["c", "b", true, null],
    ["a", "e", false, null],
  ])("%s dropped %s %s", (from, to, after, order) => {
    expect(movePage(pages, from, to, after)).toEqual(order);
  });
});

describe("panel widths", () => {
  it.each([
    [50, 1600, 128],
    [300, 1600, 300],
    [900, 1600, 400],
    [200, 400, 128],
  ])("page list %d in a window of %d", (w, win, out) => expect(clampPanelWidth(w, win)).toBe(out));
  it.each([
    [100, 1600, 140],
    [500, 1600, 320],
    [100, 500, 100],
  ])("links panel %d in a window of %d", (w, win, out) => expect(clampLinksWidth(w, win)).toBe(out));
});
