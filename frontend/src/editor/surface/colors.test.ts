import { describe, expect, it } from "vitest";
import { normalizeColor } from "./colors";

describe("colour comparison", () => {
  it.each([
    ["#ABC", "#aabbcc"],
    ["abc", "#aabbcc"],
    ["#2563EB", "#2563eb"],
    ["rgb(37, 99, 235)", "#2563eb"],
    ["rgba(255,255,0,0.5)", "#ffff00"],
    ["#abcd", null],
    ["blue", null],
    ["", null],
  ])("%j reads as %j", (v, hex) => expect(normalizeColor(v)).toBe(hex));
});
