import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { diagram } from "../model/fixture.test-util";
import { Drawing } from "./Drawing";
import { readFileSync } from "node:fs";
import { join } from "node:path";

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
        ["t", "text", 0, 200, 120, 40, { text: "Note" }],
        ["r", "entity", 300, 200, 160, 0, { text: "User", fields: [{ name: "id", type: "int", key: "PK" }] }],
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
      ['[data-edge="e"] > path', "stroke", "#475569"],
      ['[data-edge="e"] > path:nth-child(3)', "stroke", "#475569"],
      ['[data-edge="e"] text', "stroke", "#ffffff"],
      ['[data-edge="e"] text', "text-anchor", "middle"],
      ['[data-shape="a"] text', "text-anchor", "middle"],
      ['[data-shape="t"] text', "text-anchor", "start"],
      // An entity's separator keeps its thin line, its field names their left alignment.
      ['[data-shape="r"] > g > path', "stroke-width", "1"],
      ['[data-shape="r"] > g > g > text', "text-anchor", "start"],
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

describe("the path along a connector that takes the pointer", () => {
  it("is never painted yet hit along its whole 12-unit stroke with square corners", () => {
    const css = readFileSync(join(import.meta.dirname, "drawing.css"), "utf8");
    const rule = /\.qn-dg-hit\s*\{([^}]*)\}/.exec(css)?.[1] ?? "";
    const decl = Object.fromEntries(rule.split(";").map((x) => x.split(":").map((y) => y.trim())).filter((x) => x[0]));
    expect(decl).toEqual({ fill: "none", stroke: "transparent", "stroke-width": "12px", "stroke-linejoin": "miter", visibility: "hidden", "pointer-events": "stroke" });
    const d = diagram([["a", "rect", 0, 0, 100, 50], ["b", "rect", 300, 0, 100, 50]], [["e", "a", "b"]]);
    const { container } = render(<svg><Drawing d={d} dark={false} hits /></svg>);
    const hit = container.querySelector(".qn-dg-hit")!;
    expect(hit.getAttribute("d")).toBe(container.querySelector('[data-edge="e"] > path')!.getAttribute("d"));
  });
});

describe("labels", () => {
  it("place a one-line label on its text and each line of a longer one on its own", () => {
    const d = diagram([
      ["one", "rect", 0, 0, 120, 60, { text: "Ship" }],
      ["two", "rect", 0, 100, 120, 60, { text: "Ship\nthe order" }],
    ]);
    const { container } = render(<svg><Drawing d={d} dark={false} /></svg>);
    const place = (el: Element) => [el.textContent, el.getAttribute("x"), el.getAttribute("y")];
    // Centred in the box less 4 units a side; 13-unit text, lines 16.25 apart, middle aligned.
    expect(place(container.querySelector('[data-shape="one"] text')!)).toEqual(["Ship", "60", String(2 + (56 - 16.25) / 2 + 13 * 0.95)]);
    expect([...container.querySelectorAll('[data-shape="two"] tspan')].map(place)).toEqual([
      ["Ship", "60", String(2 + (56 - 32.5) / 2 + 13 * 0.95)],
      ["the order", "60", String(2 + (56 - 32.5) / 2 + 16.25 + 13 * 0.95)],
    ]);
    expect(container.querySelectorAll('[data-shape="one"] tspan')).toHaveLength(0);
  });
});
