// New shapes: the palette's items with their default sizes and texts, and placing them.
import { NODE_KINDS, entityHeight } from "../../editor/markdown/records";
import { center } from "./geometry";
import { freshId, takenIds } from "./ids";
import { snap, type DNode, type Diagram, type Point } from "./types";

export interface PaletteItem {
  label: string;
  kind: string;
  w?: number;
  h?: number;
  text?: string;
  color?: DNode["color"];
}

const general = [
  "rect", "rounded", "ellipse", "circle", "diamond", "triangle", "hexagon", "pentagon", "octagon", "parallelogram",
  "trapezoid", "cube", "arrow", "cross", "star", "cloud", "callout", "sticky", "actor", "container", "text",
].map((kind): PaletteItem => ({ label: NODE_KINDS[kind].label, kind, ...(kind === "sticky" ? { color: "amber" as const } : {}) }));

export const PALETTE: { name: string; items: PaletteItem[] }[] = [
  { name: "General", items: general },
  {
    name: "Flowchart",
    items: [
      { label: "Start / end", kind: "rounded", w: 120, h: 50, text: "Start" },
      { label: "Process", kind: "rect", text: "Process" },
      { label: "Decision", kind: "diamond", w: 110, h: 90, text: "Decision?" },
      { label: "Input / output", kind: "parallelogram", text: "Data" },
      { label: "Predefined process", kind: "process", text: "Subroutine" },
      { label: "Document", kind: "document" },
      { label: "Database", kind: "cylinder" },
      { label: "Manual input", kind: "manualInput", text: "Input" },
      { label: "Delay", kind: "delay", text: "Wait" },
      { label: "Note", kind: "note" },
      { label: "Connector", kind: "circle", w: 40, h: 40, text: "A" },
    ],
  },
  {
    name: "Entity relation",
    items: [
      { label: "Entity (table)", kind: "entity" },
      { label: "Entity (Chen)", kind: "rect", text: "Entity" },
      { label: "Weak entity", kind: "weakEntity" },
      { label: "Relationship", kind: "diamond", w: 110, h: 70, text: "has" },
      { label: "Attribute", kind: "ellipse", w: 110, h: 50, text: "attribute" },
    ],
  },
];

export function searchPalette(query: string): { name: string; items: PaletteItem[] }[] {
  const q = query.trim().toLowerCase();
  if (!q) return PALETTE;
  return PALETTE.map((g) => ({ ...g, items: g.items.filter((i) => i.label.toLowerCase().includes(q)) })).filter((g) => g.items.length);
}

/** A new shape centred on the point (an entity 40 units below its top), snapped. */
export function newShape(d: Diagram, item: PaletteItem, at: Point): DNode {
  const def = NODE_KINDS[item.kind];
  const w = item.w ?? def.w;
  const isEntity = item.kind === "entity";
  const h = isEntity ? entityHeight(1) : item.h ?? def.h;
  const n: DNode = {
    id: freshId(takenIds(d)),
    kind: item.kind,
    x: snap(at.x - w / 2, d.grid),
    y: snap(isEntity ? at.y - 40 : at.y - h / 2, d.grid),
    w,
    h,
    text: item.text ?? def.text ?? "",
    color: item.color ?? "default",
  };
  if (isEntity) n.fields = [{ key: "PK", name: "id", type: "int" }];
  return n;
}

/** Adds a shape: containers go behind all others, the rest in front. */
export function addShape(d: Diagram, n: DNode): Diagram {
  return { ...d, nodes: n.kind === "container" ? [n, ...d.nodes] : [...d.nodes, n] };
}

/** Where a clicked palette item goes: the point, moved by 20,20 (up to 12 times) while another shape's centre is within 6 units. */
export function freeSpot(d: Diagram, p: Point): Point {
  let at = p;
  for (let i = 0; i < 12; i++) {
    if (!d.nodes.some((n) => Math.hypot(center(n).x - at.x, center(n).y - at.y) <= 6)) break;
    at = { x: at.x + 20, y: at.y + 20 };
  }
  return at;
}
