import { describe, expect, it } from "vitest";
import { writeDiagram } from "../../editor/markdown/records";
import { insertTemplate, sampleErDiagram, TEMPLATES } from "./templates";
import { readDiagram } from "./types";
import { contentBounds } from "./geometry";
import { diagram } from "./fixture.test-util";

describe("templates", () => {
  it.each(TEMPLATES.map((t) => [t.name, t] as const))("%s is inserted grouped, snapped, centred and survives the stored form", (_name, t) => {
    const base = diagram([["old", "rect", 0, 0, 50, 50]]);
    const { diagram: d, selection } = insertTemplate(base, t, { x: 1003, y: 497 });
    const added = d.nodes.slice(1);
    expect(added).toHaveLength(t.shapes.length);
    expect(new Set(added.map((n) => n.group)).size).toBe(1);
    expect(added[0].group).toBeTruthy();
    expect(added.every((n) => n.x % 10 === 0 && n.y % 10 === 0)).toBe(true);
    const box = contentBounds(added)!;
    expect(Math.abs(box.x + box.w / 2 - 1003)).toBeLessThanOrEqual(10);
    expect(selection.size).toBe(t.shapes.length + t.connectors.length);
    expect(readDiagram(writeDiagram(d))).toEqual(d);
  });

  it("draws the flowchart's loop from the fix back into the work with elbows", () => {
    const { diagram: d } = insertTemplate(diagram([]), TEMPLATES[0], { x: 0, y: 0 });
    const text = (id: string) => d.nodes.find((n) => n.id === id)!.text;
    expect(d.edges.map((e) => [text(e.from), text(e.to), e.route, e.label, e.fromPort ?? "", e.toPort ?? ""])).toEqual([
      ["Start", "Do the work", "straight", "", "", ""],
      ["Do the work", "Done?", "straight", "", "", ""],
      ["Done?", "End", "straight", "Yes", "", ""],
      ["Done?", "Fix issues", "elbow", "No", "e", "w"],
      ["Fix issues", "Do the work", "elbow", "", "n", "e"],
    ]);
  });

  it("gives the sample diagram its three entities and crow's-foot connectors, stable in the stored form", () => {
    const d = sampleErDiagram();
    expect(d.nodes.map((n) => [n.text, n.color, n.x, n.y, n.w, n.h, n.fields!.length])).toEqual([
      ["Customer", "blue", 40, 40, 190, 100, 3],
      ["Order", "green", 340, 40, 190, 100, 3],
      ["OrderItem", "amber", 340, 210, 190, 100, 3],
    ]);
    expect(d.edges.map((e) => [e.start, e.end, e.route, e.label])).toEqual([
      ["one", "zeroMany", "elbow", "places"],
      ["one", "oneMany", "elbow", "contains"],
    ]);
    expect(readDiagram(writeDiagram(d))).toEqual(d);
  });
});
