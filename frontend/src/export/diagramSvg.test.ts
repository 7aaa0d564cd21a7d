import { describe, expect, it } from "vitest";
import { diagramSvg, textOn, wrapLabel } from "./diagramSvg";
import { wordHtml } from "./word";

const record = {
  v: 2,
  width: 600,
  height: 420,
  grid: true,
  nodes: [
    { id: "a", kind: "rect", x: 40, y: 40, w: 120, h: 60, text: "Start <b>&</b>", color: "blue" },
    { id: "b", kind: "diamond", x: 300, y: 40, w: 100, h: 100, text: "Done?", color: "default", style: { fill: "#0f172a" } },
    {
      id: "c",
      kind: "entity",
      x: 40,
      y: 200,
      w: 190,
      h: 0,
      text: "Customer",
      color: "green",
      fields: [{ name: "id", type: "int", key: "PK" }],
    },
  ],
  edges: [{ id: "e", from: "a", to: "b", start: "none", end: "arrow", route: "straight", dashed: false, label: "next", startText: "1" }],
};

function parse(svg: string): Document {
  const doc = new DOMParser().parseFromString(svg, "image/svg+xml");
  expect(doc.querySelector("parsererror")).toBeNull();
  return doc;
}

describe("drawing a diagram from its record", () => {
  it("frames the shapes' bounds with 16 units and draws shapes, labels and connectors", () => {
    const svg = diagramSvg(JSON.stringify(record))!;
    const root = parse(svg).documentElement;
    // bounds: x 40..400, y 40..(200 + 28 + 22 + 6 = 256)
    expect(root.getAttribute("viewBox")).toBe("24 24 392 248");
    expect(root.getAttribute("width")).toBe("392");
    const texts = [...root.querySelectorAll("text")].map((t) => t.textContent);
    expect(texts).toEqual(expect.arrayContaining(["Start <b>&</b>", "Done?", "Customer", "PK", "id", "int", "next", "1"]));
    expect(root.querySelector("script, foreignObject, b")).toBeNull();
    // the connector runs from the rectangle's outline to the diamond's, with an arrow head there
    const lines = [...root.querySelectorAll("path")].map((p) => p.getAttribute("d"));
    expect(lines).toContain("M160,74.8 L303.7,86.3");
    expect(root.querySelectorAll("polygon").length).toBe(2);
    // a dark fill gets light text; the blue preset its own colours
    expect(root.querySelector("text tspan")?.parentElement?.getAttribute("fill")).toBe("#1e293b");
    expect([...root.querySelectorAll("text")].find((t) => t.textContent === "Done?")?.getAttribute("fill")).toBe("#f8fafc");
    expect(root.querySelector('rect[fill="#dbeafe"][stroke="#2563eb"]')).not.toBeNull();
  });

  it("narrows a wide drawing to 640 and keeps its proportions; an empty one gives nothing", () => {
    const wide = { ...record, nodes: [{ id: "a", kind: "rect", x: 0, y: 0, w: 1248, h: 68, text: "", color: "default" }], edges: [] };
    const root = parse(diagramSvg(wide)!).documentElement;
    expect([root.getAttribute("width"), root.getAttribute("height")]).toEqual(["640", "50"]);
    expect(diagramSvg("{}")).toBeNull();
    expect(diagramSvg("not json")).toBeNull();
  });

  it.each([
    ["#ffffff", "#1e293b"],
    ["#fef3c7", "#1e293b"],
    ["#2563eb", "#f8fafc"],
    ["#000", "#f8fafc"],
  ])("text on %s is %s", (fill, text) => {
    expect(textOn(fill)).toBe(text);
  });

  it("wraps labels at word boundaries and keeps a long word whole", () => {
    expect(wrapLabel("one two three four", 60, 13)).toEqual(["one two", "three", "four"]);
    expect(wrapLabel("Supercalifragilistic", 40, 13)).toEqual(["Supercalifragilistic"]);
    expect(wrapLabel("a\nb", 100, 13)).toEqual(["a", "b"]);
  });
});

describe("diagrams in Word HTML", () => {
  it("draws a diagram without a snapshot from its record and keeps an empty one as it is", () => {
    const code = JSON.stringify(record).replace(/&/g, "&amp;").replace(/</g, "&lt;");
    const html = wordHtml(`<pre><code class="language-diagram">${code}</code></pre><pre><code class="language-diagram">{}</code></pre>`, { title: "T", subject: "", tags: [] }, "");
    expect(html).toMatch(/^<h1>T<\/h1><svg [^>]*viewBox="24 24 392 248"/i);
    expect(html).toContain("Start &lt;b&gt;&amp;&lt;/b&gt;");
    expect(html).toMatch(/<\/svg><pre><code class="language-diagram">\{\}<\/code><\/pre>$/);
  });
});
