import { describe, expect, it } from "vitest";
import { presetColors, shapeColors } from "./colors";
import { byId, diagram } from "../model/fixture.test-util";

describe("shape colours", () => {
  const shape = (style?: Record<string, unknown>, color = "green") => byId(diagram([["a", "rect", 0, 0, 10, 10, { color, style }]]), "a");
  it("gives presets in both schemes, the style's colours overriding them", () => {
    expect(presetColors("rose", false)).toEqual({ fill: "#ffe4e6", stroke: "#e11d48" });
    expect(presetColors("rose", true).stroke).toBe("#fb7185");
    expect(shapeColors(shape({ stroke: "#000000" }), false)).toMatchObject({ fill: "#dcfce7", stroke: "#000000" });
  });
  it.each([
    ["#ffffff", "#1e293b"],
    ["#fef3c7", "#1e293b"],
    ["#2563eb", "#f8fafc"],
    ["#0f172a", "#f8fafc"],
  ])("draws text on a %s fill in %s unless a text colour is set", (fill, text) => {
    expect(shapeColors(shape({ fill }), false).text).toBe(text);
    expect(shapeColors(shape({ fill, textColor: "#123456" }), false).text).toBe("#123456");
  });
});
