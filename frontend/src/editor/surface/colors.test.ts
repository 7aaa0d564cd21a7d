import { describe, expect, it } from "vitest";
import { hexToRgb, hsvToRgb, normalizeColor, rgbToHex, rgbToHsv } from "./colors";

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

describe("the custom colour square", () => {
  it.each([
    ["#ff0000", [0, 1, 1]],
    ["#00ff00", [120, 1, 1]],
    ["#0000ff", [240, 1, 1]],
    ["#808080", [0, 0, 128 / 255]],
    ["#000000", [0, 0, 0]],
  ])("%s is hue, saturation, value %j", (hex, hsv) => {
    const got = rgbToHsv(...hexToRgb(hex));
    got.forEach((v, i) => expect(v).toBeCloseTo(hsv[i], 5));
    expect(rgbToHex(...hsvToRgb(got[0], got[1], got[2]))).toBe(hex);
  });

  it.each(["#2563eb", "#fef08a", "#92400e", "#db2777", "#0d9488"])("%s survives the round trip through the square", (hex) => {
    const [h, s, v] = rgbToHsv(...hexToRgb(hex));
    expect(rgbToHex(...hsvToRgb(h, s, v))).toBe(hex);
  });
});
