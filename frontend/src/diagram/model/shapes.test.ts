import { describe, expect, it } from "vitest";
import { addShape, freeSpot, newShape, PALETTE, searchPalette } from "./shapes";
import { diagram } from "./fixture.test-util";

const item = (label: string) => PALETTE.flatMap((g) => g.items).find((i) => i.label === label)!;

describe("adding shapes", () => {
  it("centres new shapes on the point, snapped, with the item's size and text; entities hang 40 below their top", () => {
    const d = diagram([]);
    expect(newShape(d, item("Decision"), { x: 203, y: 148 })).toMatchObject({ kind: "diamond", x: 150, y: 100, w: 110, h: 90, text: "Decision?", color: "default" });
    expect(newShape(d, item("Entity (table)"), { x: 200, y: 200 })).toMatchObject({ y: 160, h: 56, text: "Entity", fields: [{ key: "PK", name: "id", type: "int" }] });
    expect(newShape(d, item("Sticky note"), { x: 0, y: 0 })).toMatchObject({ color: "amber", text: "Note" });
  });

  it("puts containers behind and other shapes in front", () => {
    const d = diagram([["a", "rect", 0, 0, 50, 50]]);
    expect(addShape(d, newShape(d, item("Container"), { x: 0, y: 0 })).nodes[0].kind).toBe("container");
    expect(addShape(d, newShape(d, item("Circle"), { x: 0, y: 0 })).nodes[1].kind).toBe("circle");
  });

  it("steps clicked items by 20,20 off other shapes' centres, at most 12 times", () => {
    const d = diagram([["a", "rect", 75, 75, 50, 50], ["b", "rect", 95, 95, 50, 50]]);
    expect(freeSpot(d, { x: 103, y: 100 })).toEqual({ x: 143, y: 140 });
    const crowd = diagram(Array.from({ length: 20 }, (_, i) => [`n${i}`, "rect", i * 20 - 25, i * 20 - 25, 50, 50] as [string, string, number, number, number, number]));
    expect(freeSpot(crowd, { x: 0, y: 0 })).toEqual({ x: 240, y: 240 });
  });

  it("searches the palette by label", () => {
    expect(searchPalette("entity").flatMap((g) => g.items.map((i) => i.label))).toEqual(["Entity (table)", "Entity (Chen)", "Weak entity"]);
    expect(searchPalette("zzz")).toEqual([]);
  });
});
