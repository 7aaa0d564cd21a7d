import { describe, expect, it } from "vitest";
import { addConnectedCopy } from "./connect";
import { diagram } from "./fixture.test-util";

describe("connected copy", () => {
  it.each([
    ["e", 230, 100, "w"],
    ["w", -30, 100, "e"],
    ["s", 100, 220, "n"],
    ["n", 100, -20, "s"],
  ] as const)("beyond the %s side lands 60 units away and connects to the opposite port", (side, x, y, toPort) => {
    const d = diagram([["a", "hexagon", 100, 100, 70, 60, { text: "Hi", style: { fill: "#dbeafe" }, locked: true }]]);
    const out = addConnectedCopy(d, "a", side, "elbow")!;
    expect(out.node).toMatchObject({ kind: "hexagon", x, y, w: 70, h: 60, text: "", style: { fill: "#dbeafe" } });
    expect(out.node.locked).toBeUndefined();
    expect(out.diagram.edges[0]).toMatchObject({ from: "a", to: out.node.id, fromPort: side, toPort, start: "none", end: "arrow", route: "elbow", label: "" });
  });

  it("gives a copied entity the name Entity and one key field", () => {
    const d = diagram([["a", "entity", 0, 0, 190, 0, { text: "Order", fields: [{ key: "PK", name: "id", type: "int" }, { name: "x", type: "int" }] }]]);
    expect(addConnectedCopy(d, "a", "n", "straight")!.node).toMatchObject({ text: "Entity", h: 56, y: -116, fields: [{ key: "PK", name: "id", type: "int" }] });
  });
});
