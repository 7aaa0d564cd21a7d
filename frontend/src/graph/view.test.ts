import { describe, expect, it } from "vitest";
import { accentFrom, DEFAULT_ACCENT } from "./colors";
import { reheatLevel } from "./controller";
import { sliderText } from "./controls";
import { entry } from "./fixtures";
import { legendContent } from "./legend";
import type { GraphData } from "./types";
import { graphViewKey } from "./viewKeys";

describe("reheat after new data", () => {
  it.each([
    [false, true, false, 0.05],
    [false, true, true, 0.3],
    [false, false, true, 1],
    [true, false, true, 0.5],
    [true, false, false, 0.15],
  ])("current %s, remembered %s, unplaced %s → %d", (current, remembered, unplaced, level) => {
    expect(reheatLevel(current, remembered, unplaced)).toBe(level);
  });
});

describe("graph view keys", () => {
  const key = (key: string, extra: Partial<{ ctrlKey: boolean; metaKey: boolean; altKey: boolean; shiftKey: boolean; target: EventTarget | null }> = {}) => ({
    key,
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    shiftKey: false,
    target: document.body,
    ...extra,
  });

  it("closes on Escape, and on Ctrl+G in the global graph only", () => {
    expect(graphViewKey(key("Escape"), false, false)).toBe("close");
    expect(graphViewKey(key("g", { ctrlKey: true }), true, false)).toBe("close");
    expect(graphViewKey(key("g", { ctrlKey: true }), false, false)).toBeNull();
    expect(graphViewKey(key("G", { ctrlKey: true, shiftKey: true }), true, false)).toBeNull();
    expect(graphViewKey(key("g", { metaKey: true }), true, true)).toBe("close");
    expect(graphViewKey(key("g", { metaKey: true }), true, false)).toBeNull();
  });

  it("takes Space for the timeline except where it types, presses or switches", () => {
    expect(graphViewKey(key(" "), true, false)).toBe("timeline");
    expect(graphViewKey(key(" ", { ctrlKey: true }), true, false)).toBeNull();
    for (const html of ['<input type="text">', "<textarea></textarea>", "<select></select>", "<button></button>", '<div role="switch"></div>']) {
      const holder = document.createElement("div");
      holder.innerHTML = html;
      expect(graphViewKey(key(" ", { target: holder.firstElementChild }), true, false)).toBeNull();
    }
  });
});

describe("legend", () => {
  const data: GraphData = {
    nodes: [
      { id: "tag:x", label: "#x", kind: "tag", degree: 1 },
      { id: "a", label: "A", kind: "page", entry: entry("a"), degree: 1 },
      { id: "missing:q", label: "Missing page", kind: "missing", degree: 1 },
    ],
    links: [
      { source: "a", target: "tag:x", kind: "tag" },
      { source: "a", target: "missing:q", kind: "link" },
    ],
  };

  it("lists the kinds shown in a fixed order, in-page links and groups with a query", () => {
    const content = legendContent(data, [{ query: "#x", color: "#fff" }, { query: "  ", color: "#000" }], false)!;
    expect(content.kinds.map(([, label]) => label)).toEqual(["Page", "Tag", "Missing page (broken link)"]);
    expect(content.inPageLinks).toBe(true);
    expect(content.current).toBe(false);
    expect(content.groups).toEqual([{ query: "#x", color: "#fff" }]);
  });

  it("is not drawn without kinds and without a centre", () => {
    expect(legendContent({ nodes: [], links: [] }, [], false)).toBeNull();
    expect(legendContent({ nodes: [], links: [] }, [], true)?.current).toBe(true);
  });
});

describe("small texts and colours", () => {
  it("shows slider values whole for whole steps and with two decimals otherwise", () => {
    expect(sliderText(120, 1)).toBe("120");
    expect(sliderText(0.5, 0.01)).toBe("0.50");
    expect(sliderText(-1.2, 0.1)).toBe("-1.20");
  });

  it("reads the accent from its shade, or falls back to blue", () => {
    expect(accentFrom(" 59 130 246")).toBe("rgb(59,130,246)");
    expect(accentFrom("")).toBe(DEFAULT_ACCENT);
  });
});
