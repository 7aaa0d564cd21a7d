// Connector end markers, drawn with their tip at (0,0) and the line coming from the left (−x).
import type { Point } from "../model/types";

export interface MarkerPart {
  d: string;
  /** "line": the line colour; "bg": the background (hollow); "none": no fill. */
  fill: "line" | "bg" | "none";
}

const bar = (x: number): MarkerPart => ({ d: `M${x},-7L${x},7`, fill: "none" });
const crow: MarkerPart = { d: "M0,-7L-12,0L0,7M-12,0L0,0", fill: "none" };
const ring = (cx: number, r = 4.5, fill: MarkerPart["fill"] = "bg"): MarkerPart => ({ d: `M${cx - r},0A${r},${r} 0 1,0 ${cx + r},0A${r},${r} 0 1,0 ${cx - r},0Z`, fill });

export function markerParts(kind: string): MarkerPart[] {
  switch (kind) {
    case "arrow":
      return [{ d: "M0,0L-11,-5L-11,5Z", fill: "line" }];
    case "open":
      return [{ d: "M-11,-6L0,0L-11,6", fill: "none" }];
    case "triangle":
      return [{ d: "M0,0L-14,-8L-14,8Z", fill: "bg" }];
    case "diamond":
      return [{ d: "M0,0L-8,-5L-16,0L-8,5Z", fill: "line" }];
    case "hollowDiamond":
      return [{ d: "M0,0L-8,-5L-16,0L-8,5Z", fill: "bg" }];
    case "circle":
      return [ring(-5)];
    case "dot":
      return [ring(-4, 4, "line")];
    case "circleArrow":
      return [{ d: "M0,0L-11,-5L-11,5Z", fill: "line" }, ring(-16)];
    case "one":
      return [bar(-6), bar(-11)];
    case "many":
      return [crow];
    case "zeroOne":
      return [bar(-6), ring(-16)];
    case "oneMany":
      return [crow, bar(-16)];
    case "zeroMany":
      return [crow, ring(-18)];
    default:
      return [];
  }
}

const num = (v: number) => String(Math.round(v * 1000) / 1000);

type Op = [cmd: "M" | "L" | "A" | "Z", numbers: number[]];
const parsed = new Map<string, Op[]>();

/** A part's commands, read once per part. */
function ops(d: string): Op[] {
  let out = parsed.get(d);
  if (!out) {
    out = [...d.matchAll(/([MLAZ])([^MLAZ]*)/g)].map(([, cmd, args]): Op => [cmd as Op[0], args.split(/[\s,]+/).filter(Boolean).map(Number)]);
    parsed.set(d, out);
  }
  return out;
}

/** A marker part's path placed with its tip at `at`, turned by `angle` degrees and scaled by
 *  `scale`: the same outline as drawing it under that transform, in the drawing's own coordinates,
 *  so a connector's end needs no transform of its own. Parts use only M, L, A and Z. */
export function placePath(d: string, at: Point, angle: number, scale: number): string {
  const a = (angle * Math.PI) / 180;
  const cos = Math.cos(a) * scale, sin = Math.sin(a) * scale;
  const pt = (x: number, y: number) => `${num(at.x + x * cos - y * sin)},${num(at.y + x * sin + y * cos)}`;
  let out = "";
  for (const [cmd, v] of ops(d)) {
    if (cmd === "Z") out += "Z";
    else if (cmd === "A") out += `A${num(v[0] * scale)},${num(v[1] * scale)} ${num(v[2] + angle)} ${v[3]},${v[4]} ${pt(v[5], v[6])}`;
    else for (let i = 0; i + 1 < v.length; i += 2) out += (i ? "L" : cmd) + pt(v[i], v[i + 1]);
  }
  return out;
}

/** Names shown for end kinds in menus. */
export const END_NAMES: Record<string, string> = {
  none: "None", arrow: "Arrow", open: "Open arrow", diamond: "Diamond", circle: "Circle", one: "One", many: "Many",
  zeroOne: "Zero or one", oneMany: "One or many", zeroMany: "Zero or many", dot: "Dot", circleArrow: "Circle and arrow",
  hollowDiamond: "Hollow diamond", triangle: "Triangle",
};
