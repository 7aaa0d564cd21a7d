import { describe, expect, it } from "vitest";
import { applyEndPreset, applyPair, NOTATIONS, PAIRS, reverseDirection, swapEnds } from "./cardinality";
import { diagram } from "./fixture.test-util";
import { END_KINDS } from "../../editor/markdown/records";

const edge = diagram(
  [["a", "rect", 0, 0, 50, 50], ["b", "rect", 100, 0, 50, 50]],
  [["e", "a", "b", { start: "one", end: "many", startText: "1", fromPort: "e" }]],
).edges[0];

describe("cardinality", () => {
  it("offers only end kinds the stored form keeps", () => {
    for (const n of NOTATIONS) for (const p of n.presets) expect(END_KINDS, `${n.name}: ${p.label}`).toContain(p.kind);
    for (const p of PAIRS) expect(END_KINDS).toEqual(expect.arrayContaining([p.start, p.end]));
  });

  it("sets an end's kind and text from a preset, clearing a stale text", () => {
    const uml = NOTATIONS.find((n) => n.name === "UML multiplicity")!.presets[2];
    expect(applyEndPreset(edge, "end", uml)).toMatchObject({ end: "none", endText: "0..*", startText: "1" });
    const crow = NOTATIONS[0].presets[1];
    const out = applyEndPreset(edge, "start", crow);
    expect(out.start).toBe("zeroOne");
    expect(out.startText).toBeUndefined();
    expect(applyPair(edge, PAIRS[2])).toMatchObject({ start: "one", end: "oneMany" });
  });

  it("swaps ends, and reversing also exchanges the shapes and ports", () => {
    expect(swapEnds(edge)).toMatchObject({ start: "many", end: "one", endText: "1", from: "a", to: "b" });
    expect(swapEnds(edge).startText).toBeUndefined();
    const r = reverseDirection(edge);
    expect(r).toMatchObject({ from: "b", to: "a", toPort: "e", start: "many", end: "one", endText: "1" });
    expect(r.fromPort).toBeUndefined();
  });
});
