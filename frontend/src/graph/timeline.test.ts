import { describe, expect, it } from "vitest";
import { buildGlobalGraph } from "./build";
import { entry } from "./fixtures";
import { movePress, releaseOpens, startPress } from "./pointer";
import { defaultGraphSettings } from "./settings";
import { timelineDuration, timelineFrame, timelineOrder, timelineStep } from "./timeline";

describe("timeline", () => {
  it.each([
    [1, 3000],
    [10, 3000],
    [50, 9000],
    [200, 15000],
  ])("lasts for %i pages %i ms", (pages, ms) => {
    expect(timelineDuration(pages)).toBe(ms);
    // Steps of 50 ms reach the end of the order exactly at the duration.
    expect(timelineStep(pages) * (ms / 50)).toBeCloseTo(pages, 9);
  });

  it("orders by creation (update when missing), ties by label, and shows extra nodes with their pages", () => {
    const entries = [
      entry("late", { createdAt: "2024-03-01", tags: ["t"] }),
      entry("b", { title: "Beta", createdAt: "", updatedAt: "2024-01-01" }),
      entry("a", { title: "Alpha", createdAt: "2024-01-01", links: ["late"] }),
    ];
    const data = buildGlobalGraph(entries, { ...defaultGraphSettings("global"), showTags: true });
    const order = timelineOrder(data.nodes);
    expect(order.map((node) => node.id)).toEqual(["a", "b", "late"]);
    const two = timelineFrame(data, order, 2);
    expect(two.nodes.map((node) => [node.id, node.degree])).toEqual([["b", 0], ["a", 0]]);
    expect(two.links).toEqual([]);
    const all = timelineFrame(data, order, 3);
    expect(all.nodes.map((node) => node.id)).toEqual(["late", "b", "a", "tag:t"]);
    expect(all.links).toHaveLength(2);
  });
});

describe("press on a node", () => {
  it.each([
    [2, true],
    [3, true],
    [4, false],
  ])("moved by %i pixels opens it: %s", (distance, opens) => {
    const press = movePress(startPress(100, 100, "n1"), 100 + distance, 100);
    expect(releaseOpens(press)).toBe(opens);
  });

  it("stays a drag once it moved far, even back to the start; a press on empty space opens nothing", () => {
    const press = movePress(movePress(startPress(0, 0, "n1"), 0, 10), 0, 0);
    expect(releaseOpens(press)).toBe(false);
    expect(releaseOpens(startPress(0, 0, null))).toBe(false);
  });
});
