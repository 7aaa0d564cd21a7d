// Records stored inside page bodies: the chart data and the diagram record, with the
// normalisation applied whenever they are read from text.

export type ChartKind = "bar" | "hbar" | "line" | "area" | "scatter" | "pie" | "donut" | "radar";
export const CHART_KINDS: readonly ChartKind[] = ["bar", "hbar", "line", "area", "scatter", "pie", "donut", "radar"];

export interface ChartSeries {
  name: string;
  values: number[];
}
export interface ChartData {
  labels: string[];
  series: ChartSeries[];
}

export function defaultChartData(): ChartData {
  return {
    labels: ["Q1", "Q2", "Q3", "Q4"],
    series: [
      { name: "Series 1", values: [4, 7, 5, 9] },
      { name: "Series 2", values: [2, 5, 8, 6] },
    ],
  };
}

export function chartKind(value: unknown): ChartKind {
  return CHART_KINDS.includes(value as ChartKind) ? (value as ChartKind) : "bar";
}

function toNumber(v: unknown): number {
  if (typeof v === "number") return Number.isFinite(v) ? v : 0;
  if (typeof v === "string" && v.trim() !== "") {
    const n = Number(v);
    return Number.isFinite(n) ? n : 0;
  }
  return 0;
}

/** Chart data from its stored JSON text (or an already parsed value). */
export function normalizeChartData(raw: unknown): ChartData {
  let value = raw;
  if (typeof raw === "string") {
    try {
      value = JSON.parse(raw);
    } catch {
      return defaultChartData();
    }
  }
  if (!value || typeof value !== "object") return defaultChartData();
  const rec = value as Record<string, unknown>;
  if (!Array.isArray(rec.labels) || !Array.isArray(rec.series)) return defaultChartData();
  const labels = rec.labels.map((l) => (typeof l === "string" ? l : l == null ? "" : String(l)));
  const series: ChartSeries[] = [];
  rec.series.forEach((s, i) => {
    if (!s || typeof s !== "object") return;
    const so = s as Record<string, unknown>;
    if (!Array.isArray(so.values)) return;
    series.push({
      name: typeof so.name === "string" ? so.name : `Series ${i + 1}`,
      values: so.values.map(toNumber),
    });
  });
  if (labels.length === 0 || series.length === 0) return { labels: [], series: [] };
  return { labels, series };
}

// ---------------------------------------------------------------------------
// Diagrams

export const NODE_KINDS: Record<string, { w: number; h: number; label: string; text?: string }> = {
  rect: { w: 120, h: 60, label: "Rectangle" },
  rounded: { w: 120, h: 60, label: "Rounded rectangle" },
  ellipse: { w: 120, h: 80, label: "Ellipse" },
  circle: { w: 80, h: 80, label: "Circle" },
  diamond: { w: 100, h: 100, label: "Diamond" },
  triangle: { w: 90, h: 80, label: "Triangle" },
  hexagon: { w: 120, h: 70, label: "Hexagon" },
  parallelogram: { w: 130, h: 60, label: "Parallelogram" },
  trapezoid: { w: 120, h: 60, label: "Trapezoid" },
  star: { w: 90, h: 90, label: "Star" },
  cloud: { w: 140, h: 90, label: "Cloud" },
  callout: { w: 130, h: 80, label: "Callout" },
  pentagon: { w: 100, h: 90, label: "Pentagon" },
  octagon: { w: 90, h: 90, label: "Octagon" },
  cube: { w: 100, h: 90, label: "Cube" },
  arrow: { w: 130, h: 70, label: "Arrow" },
  cross: { w: 80, h: 80, label: "Cross" },
  sticky: { w: 120, h: 110, label: "Sticky note", text: "Note" },
  actor: { w: 40, h: 80, label: "Actor", text: "Actor" },
  container: { w: 240, h: 160, label: "Container", text: "Container" },
  text: { w: 100, h: 30, label: "Text", text: "Text" },
  process: { w: 130, h: 60, label: "Predefined process" },
  cylinder: { w: 90, h: 90, label: "Database" },
  document: { w: 120, h: 70, label: "Document" },
  note: { w: 120, h: 80, label: "Note" },
  manualInput: { w: 120, h: 60, label: "Manual input" },
  delay: { w: 110, h: 60, label: "Delay" },
  entity: { w: 180, h: 0, label: "Entity (table)", text: "Entity" },
  weakEntity: { w: 130, h: 60, label: "Weak entity", text: "Weak entity" },
};

export const END_KINDS = [
  "none", "arrow", "open", "diamond", "circle", "one", "many", "zeroOne", "oneMany", "zeroMany",
  "dot", "circleArrow", "hollowDiamond", "triangle",
] as const;

const NODE_COLORS = ["default", "blue", "green", "amber", "rose", "violet", "slate"];
const PORTS = ["n", "e", "s", "w"];
const DASHES = ["solid", "dashed", "dotted"];

export type DiagramRecord = {
  v: 2;
  width: number;
  height: number;
  x?: number;
  grid: boolean;
  nodes: Record<string, unknown>[];
  edges: Record<string, unknown>[];
};

export function emptyDiagram(): DiagramRecord {
  return { v: 2, width: 600, height: 420, grid: true, nodes: [], edges: [] };
}

function finite(v: unknown): v is number {
  return typeof v === "number" && Number.isFinite(v);
}
function clamp(v: number, lo: number, hi: number): number {
  return Math.min(hi, Math.max(lo, v));
}

export function isColor(v: unknown): v is string {
  if (typeof v !== "string") return false;
  const s = v.trim();
  return (
    /^#[0-9a-fA-F]{3,8}$/.test(s) ||
    s === "transparent" ||
    /^rgba?\(\s*[0-9.]+%?\s*,\s*[0-9.]+%?\s*,\s*[0-9.]+%?\s*(,\s*[0-9.]+%?\s*)?\)$/.test(s)
  );
}

export function entityHeight(fieldCount: number): number {
  return 28 + 22 * Math.max(1, fieldCount) + 6;
}

function normalizeStyle(raw: unknown): Record<string, unknown> | undefined {
  if (!raw || typeof raw !== "object" || Array.isArray(raw)) return undefined;
  const s = raw as Record<string, unknown>;
  const out: Record<string, unknown> = {};
  for (const key of ["fill", "stroke", "textColor"]) if (isColor(s[key])) out[key] = s[key];
  if (finite(s.strokeWidth)) out.strokeWidth = clamp(s.strokeWidth, 0, 12);
  if (DASHES.includes(s.dash as string)) out.dash = s.dash;
  if (finite(s.fontSize)) out.fontSize = clamp(s.fontSize, 6, 72);
  for (const key of ["bold", "italic", "underline", "shadow"]) if (s[key] === true) out[key] = true;
  if (["left", "center", "right"].includes(s.align as string)) out.align = s.align;
  if (["top", "middle", "bottom"].includes(s.valign as string)) out.valign = s.valign;
  if (finite(s.opacity)) out.opacity = clamp(s.opacity, 0.1, 1);
  return Object.keys(out).length ? out : undefined;
}

export function newDiagramId(): string {
  const chars = "0123456789abcdefghijklmnopqrstuvwxyz";
  const bytes = new Uint8Array(7);
  crypto.getRandomValues(bytes);
  let id = "";
  for (const b of bytes) id += chars[b % 36];
  return id;
}

function normalizeNode(raw: unknown): Record<string, unknown> | null {
  if (!raw || typeof raw !== "object" || Array.isArray(raw)) return null;
  const n = raw as Record<string, unknown>;
  if (typeof n.id !== "string") return null;
  const kind = typeof n.kind === "string" && Object.hasOwn(NODE_KINDS, n.kind) ? n.kind : "rect";
  const def = NODE_KINDS[kind];
  const out: Record<string, unknown> = {
    id: n.id,
    kind,
    x: finite(n.x) ? n.x : 20,
    y: finite(n.y) ? n.y : 20,
    w: finite(n.w) ? Math.max(10, n.w) : def.w,
    h: finite(n.h) ? Math.max(10, n.h) : def.h || 60,
    text: typeof n.text === "string" ? n.text : "",
    color: NODE_COLORS.includes(n.color as string) ? n.color : "default",
  };
  const style = normalizeStyle(n.style);
  if (style) out.style = style;
  if (finite(n.rot)) {
    const rot = Math.round((((n.rot % 360) + 360) % 360) * 10) / 10;
    if (rot !== 0 && rot !== 360) out.rot = rot;
  }
  if (n.locked === true) out.locked = true;
  if (typeof n.group === "string" && n.group !== "") out.group = n.group;
  if (kind === "entity") {
    const fields = Array.isArray(n.fields) ? n.fields : [];
    out.fields = fields
      .filter((f) => f && typeof f === "object")
      .map((f) => {
        const fo = f as Record<string, unknown>;
        return {
          name: typeof fo.name === "string" ? fo.name : "",
          type: typeof fo.type === "string" ? fo.type : "",
          key: fo.key === "PK" || fo.key === "FK" ? fo.key : "",
        };
      });
    out.h = entityHeight((out.fields as unknown[]).length);
  }
  return out;
}

function normalizeEdge(raw: unknown, nodeIds: Set<string>): Record<string, unknown> | null {
  if (!raw || typeof raw !== "object" || Array.isArray(raw)) return null;
  const e = raw as Record<string, unknown>;
  if (typeof e.from !== "string" || typeof e.to !== "string") return null;
  if (!nodeIds.has(e.from) || !nodeIds.has(e.to)) return null;
  const ends = END_KINDS as readonly string[];
  const out: Record<string, unknown> = {
    id: typeof e.id === "string" && e.id !== "" ? e.id : newDiagramId(),
    from: e.from,
    to: e.to,
    start: ends.includes(e.start as string) ? e.start : "none",
    end: ends.includes(e.end as string) ? e.end : "arrow",
    route: e.route === "elbow" || e.route === "curved" ? e.route : "straight",
    dashed: e.dashed === true,
    label: typeof e.label === "string" ? e.label : "",
  };
  if (PORTS.includes(e.fromPort as string)) out.fromPort = e.fromPort;
  if (PORTS.includes(e.toPort as string)) out.toPort = e.toPort;
  if (DASHES.includes(e.dash as string)) out.dash = e.dash;
  for (const key of ["startText", "endText"]) {
    if (typeof e[key] === "string") {
      const t = (e[key] as string).trim().slice(0, 12);
      if (t) out[key] = t;
    }
  }
  if (isColor(e.stroke)) out.stroke = e.stroke;
  if (finite(e.strokeWidth)) out.strokeWidth = clamp(e.strokeWidth, 0.5, 12);
  if (finite(e.bend)) out.bend = e.bend;
  return out;
}

/** The diagram record from its stored text (or an already parsed value). */
export function normalizeDiagram(raw: unknown): DiagramRecord {
  let value = raw;
  if (typeof raw === "string") {
    try {
      value = JSON.parse(raw);
    } catch {
      return emptyDiagram();
    }
  }
  if (!value || typeof value !== "object" || Array.isArray(value)) return emptyDiagram();
  const d = value as Record<string, unknown>;
  const out: DiagramRecord = {
    v: 2,
    width: finite(d.width) ? clamp(d.width, 200, 4000) : 600,
    height: finite(d.height) ? Math.max(120, d.height) : 420,
    grid: d.grid !== false,
    nodes: [],
    edges: [],
  };
  if (finite(d.x) && d.x > 0) out.x = Math.min(2000, Math.round(d.x));
  const ids = new Set<string>();
  for (const n of Array.isArray(d.nodes) ? d.nodes : []) {
    const node = normalizeNode(n);
    if (node) {
      out.nodes.push(node);
      ids.add(node.id as string);
    }
  }
  for (const e of Array.isArray(d.edges) ? d.edges : []) {
    const edge = normalizeEdge(e, ids);
    if (edge) out.edges.push(edge);
  }
  return out;
}

/** The fixed text layout of a diagram record inside its fence (without the fence lines). */
export function writeDiagram(raw: unknown): string {
  const d = normalizeDiagram(raw);
  let head = `{"v":2,"width":${Math.round(d.width)},"height":${Math.round(d.height)}`;
  if (d.x) head += `,"x":${Math.round(d.x)}`;
  head += `,"grid":${d.grid ? "true" : "false"},"nodes":[`;
  const lines = [head];
  d.nodes.forEach((n, i) => {
    let node = n;
    if (n.kind === "entity") {
      const { h: _h, ...rest } = n;
      void _h;
      node = rest;
    }
    lines.push(JSON.stringify(node) + (i < d.nodes.length - 1 ? "," : ""));
  });
  lines.push(`],"edges":[`);
  d.edges.forEach((e, i) => lines.push(JSON.stringify(e) + (i < d.edges.length - 1 ? "," : "")));
  lines.push("]}");
  return lines.join("\n");
}
