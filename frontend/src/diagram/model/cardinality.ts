// Connector end presets by notation, and the relationship pairs set from crow's-foot ends.
import type { DEdge } from "./types";

export interface EndPreset {
  label: string;
  kind: string;
  text?: string;
}

export const NOTATIONS: { name: string; presets: EndPreset[] }[] = [
  {
    name: "Crow's foot (Information Engineering)",
    presets: [
      { label: "Exactly one", kind: "one" },
      { label: "Zero or one", kind: "zeroOne" },
      { label: "One or many", kind: "oneMany" },
      { label: "Zero or many", kind: "zeroMany" },
      { label: "Many", kind: "many" },
    ],
  },
  {
    name: "Chen",
    presets: [
      { label: "One", kind: "none", text: "1" },
      { label: "Many", kind: "none", text: "N" },
      { label: "Many", kind: "none", text: "M" },
    ],
  },
  { name: "UML multiplicity", presets: ["1", "0..1", "0..*", "1..*", "*"].map((t) => ({ label: t, kind: "none", text: t })) },
  { name: "Min–max (ISO / Merise)", presets: ["(0,1)", "(1,1)", "(0,N)", "(1,N)"].map((t) => ({ label: t, kind: "none", text: t })) },
  {
    name: "Bachman",
    presets: [
      { label: "One", kind: "none" },
      { label: "Many", kind: "arrow" },
      { label: "Optional one", kind: "circle" },
      { label: "Optional many", kind: "circleArrow" },
    ],
  },
  {
    name: "IDEF1X",
    presets: [
      { label: "Exactly one", kind: "none" },
      { label: "Zero or more", kind: "dot" },
      { label: "One or more", kind: "dot", text: "P" },
      { label: "Zero or one", kind: "dot", text: "Z" },
      { label: "Optional parent", kind: "hollowDiamond" },
    ],
  },
  {
    name: "Relationships & generalization",
    presets: [
      { label: "Aggregation", kind: "hollowDiamond" },
      { label: "Composition", kind: "diamond" },
      { label: "Generalization", kind: "triangle" },
      { label: "Directed", kind: "arrow" },
      { label: "Open arrow", kind: "open" },
    ],
  },
];

export const PAIRS: { label: string; start: string; end: string }[] = [
  { label: "One to one (1 : 1)", start: "one", end: "one" },
  { label: "One to zero-or-one (1 : 0..1)", start: "one", end: "zeroOne" },
  { label: "One to many (1 : 1..N)", start: "one", end: "oneMany" },
  { label: "One to zero-or-many (1 : 0..N)", start: "one", end: "zeroMany" },
  { label: "Many to one (N : 1)", start: "oneMany", end: "one" },
  { label: "Many to many (M : N)", start: "oneMany", end: "oneMany" },
  { label: "Optional many to many (0..M : 0..N)", start: "zeroMany", end: "zeroMany" },
];

/** Sets one end's kind and text from a preset; a preset without text clears it. */
export function applyEndPreset(e: DEdge, which: "start" | "end", p: EndPreset): DEdge {
  const textKey = which === "start" ? "startText" : "endText";
  const out: DEdge = { ...e, [which]: p.kind };
  if (p.text) out[textKey] = p.text;
  else delete out[textKey];
  return out;
}

export function applyPair(e: DEdge, pair: { start: string; end: string }): DEdge {
  const out: DEdge = { ...e, start: pair.start, end: pair.end };
  delete out.startText;
  delete out.endText;
  return out;
}

/** Exchanges the two ends' kinds and texts. */
export function swapEnds(e: DEdge): DEdge {
  const out: DEdge = { ...e, start: e.end, end: e.start };
  delete out.startText;
  delete out.endText;
  if (e.endText) out.startText = e.endText;
  if (e.startText) out.endText = e.startText;
  return out;
}

/** Swaps the ends and also exchanges the shapes and ports. */
export function reverseDirection(e: DEdge): DEdge {
  const out = swapEnds({ ...e, from: e.to, to: e.from });
  delete out.fromPort;
  delete out.toPort;
  if (e.toPort) out.fromPort = e.toPort;
  if (e.fromPort) out.toPort = e.fromPort;
  return out;
}
