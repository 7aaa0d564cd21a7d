import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { diagram } from "../model/fixture.test-util";
import { Drawing } from "./Drawing";

afterEach(cleanup);

/** The value an element draws with: its own attribute, else the nearest ancestor's. */
function effective(el: Element, name: string): string | null {
  for (let at: Element | null = el; at && at.tagName !== "svg"; at = at.parentElement) {
    const v = at.getAttribute(name);
    if (v !== null) return v;
  }
  return null;
}

describe("the drawing's shared attributes", () => {
  it("give shapes, connectors and labels the same line width, joins and font as each repeating them", () => {
    const d = diagram(
      [
        ["a", "rect", 0, 0, 120, 60, { text: "Plain" }],
        ["b", "rect", 300, 0, 120, 60, { text: "Heavy", style: { strokeWidth: 3, fontSize: 18, bold: true } }],
      ],
      [
        ["e", "a", "b", { route: "straight", label: "next" }],
        ["f", "b", "a", { route: "elbow", strokeWidth: 6, start: "oneMany" }],
      ],
    );
    const { container } = render(<svg><Drawing d={d} dark={false} hits /></svg>);
    const q = (sel: string) => container.querySelector(sel)!;
    const cases: [string, string, string][] = [
      ['[data-shape="a"] > path', "stroke-width", "1.5"],
      ['[data-shape="a"] > path', "stroke-linejoin", "round"],
      ['[data-shape="b"] > path', "stroke-width", "3"],
      ['[data-shape="a"] text', "font-family", "Inter, system-ui, sans-serif"],
      ['[data-shape="a"] text', "font-size", "13"],
      ['[data-shape="a"] text', "font-weight", "400"],
      ['[data-shape="b"] text', "font-size", "18"],
      ['[data-shape="b"] text', "font-weight", "700"],
      ['[data-edge="e"] > path', "stroke-width", "1.5"],
      ['[data-edge="e"] > path', "fill", "none"],
      ['[data-edge="e"] > path:nth-child(3)', "stroke-width", "1.5"],
      ['[data-edge="e"] text', "font-family", "Inter, system-ui, sans-serif"],
      ['[data-edge="f"] > path', "stroke-width", "6"],
      // A thicker connector draws its ends larger, with lines to match.
      ['[data-edge="f"] > g path', "stroke-width", String(1.5 * 2)],
      ['[data-edge="f"] > g path', "stroke-linejoin", "round"],
      // The wide path that takes the pointer keeps square corners and is never painted.
      ['[data-edge="e"] .qn-dg-hit', "stroke-width", "12"],
      ['[data-edge="e"] .qn-dg-hit', "stroke-linejoin", "miter"],
      ['[data-edge="e"] .qn-dg-hit', "visibility", "hidden"],
      ['[data-edge="e"] .qn-dg-hit', "pointer-events", "stroke"],
    ];
    for (const [sel, name, value] of cases) expect(effective(q(sel), name), `${sel} ${name}`).toBe(value);
  });

  it("places connector ends without a transform of their own", () => {
    const d = diagram([["a", "rect", 0, 0, 100, 50], ["b", "rect", 300, 0, 100, 50]], [["e", "a", "b", { route: "straight", end: "arrow" }]]);
    const { container } = render(<svg><Drawing d={d} dark={false} /></svg>);
    const paths = container.querySelectorAll('[data-edge="e"] path');
    expect([...paths].map((p) => p.getAttribute("transform"))).toEqual([null, null]);
    // The arrow's tip is where the line meets the left side of b.
    expect(paths[1].getAttribute("d")).toBe("M300,25L289,20L289,30Z");
  });
});
