// Ready-made diagrams: the templates inserted into a diagram, and the sample entity-relation diagram.
import { entityHeight } from "../../editor/markdown/records";
import { contentBounds } from "./geometry";
import { freshId, takenIds } from "./ids";
import { readDiagram, snap, type DEdge, type DNode, type Diagram, type Point, type Port, type Route } from "./types";

type S = [key: string, kind: string, x: number, y: number, w: number, h: number, text: string, color?: DNode["color"]];
type C = [from: string, to: string, route: Route, label?: string, fromPort?: Port, toPort?: Port];

export interface Template {
  name: string;
  hint: string;
  shapes: S[];
  connectors: C[];
}

const team = (i: number, x: number): S => [`t${i}`, "rounded", x, 240, 100, 50, `Team ${i}`, "slate"];

export const TEMPLATES: Template[] = [
  {
    name: "Flowchart",
    hint: "Start, steps, a decision, end",
    shapes: [
      ["start", "rounded", 0, 0, 120, 50, "Start", "green"],
      ["work", "rect", 0, 100, 120, 60, "Do the work"],
      ["check", "diamond", 5, 210, 110, 90, "Done?", "amber"],
      ["end", "rounded", 0, 360, 120, 50, "End", "blue"],
      ["fix", "rect", 200, 225, 120, 60, "Fix issues", "rose"],
    ],
    connectors: [
      ["start", "work", "straight"],
      ["work", "check", "straight"],
      ["check", "end", "straight", "Yes"],
      ["check", "fix", "elbow", "No", "e", "w"],
      ["fix", "work", "elbow", undefined, "n", "e"],
    ],
  },
  {
    name: "Org chart",
    hint: "A leader, three leads, their teams",
    shapes: [
      ["dir", "rounded", 290, 0, 120, 50, "Director", "blue"],
      ["eng", "rounded", 60, 120, 120, 50, "Engineering"],
      ["des", "rounded", 290, 120, 120, 50, "Design"],
      ["ops", "rounded", 520, 120, 120, 50, "Operations"],
      team(1, 0), team(2, 120), team(3, 230), team(4, 350), team(5, 460), team(6, 580),
    ],
    connectors: [
      ["dir", "eng", "elbow", undefined, "s", "n"],
      ["dir", "des", "elbow", undefined, "s", "n"],
      ["dir", "ops", "elbow", undefined, "s", "n"],
      ...(["eng", "eng", "des", "des", "ops", "ops"] as const).map((lead, i): C => [lead, `t${i + 1}`, "elbow", undefined, "s", "n"]),
    ],
  },
  {
    name: "Mind map",
    hint: "A central idea with branches",
    shapes: [
      ["main", "ellipse", 200, 150, 140, 80, "Main idea", "blue"],
      ["m1", "rounded", 0, 0, 110, 50, "Topic 1", "green"],
      ["m2", "rounded", 430, 0, 110, 50, "Topic 2", "amber"],
      ["m3", "rounded", 0, 300, 110, 50, "Topic 3", "violet"],
      ["m4", "rounded", 430, 300, 110, 50, "Topic 4", "rose"],
      ["m5", "rounded", 215, 330, 110, 50, "Topic 5", "default"],
    ],
    connectors: [1, 2, 3, 4, 5].map((i): C => ["main", `m${i}`, "curved"]),
  },
  {
    name: "Process steps",
    hint: "Four arrow steps in a row",
    shapes: (["Plan", "Build", "Test", "Ship"] as const).map((t, i): S => [t, "arrow", i * 150, 0, 130, 70, t, (["blue", "green", "amber", "violet"] as const)[i]]),
    connectors: [],
  },
];

/** Inserts a template centred on the point, snapped, its shapes sharing a new group; returns the new ids for selecting. */
export function insertTemplate(d: Diagram, t: Template, at: Point): { diagram: Diagram; selection: Set<string> } {
  const taken = takenIds(d);
  const groupId = freshId(new Set(d.nodes.map((n) => n.group ?? "")));
  const box = contentBounds(t.shapes.map(([, kind, x, y, w, h]) => ({ id: "", kind, x, y, w, h, text: "", color: "default" })))!;
  const dx = snap(at.x - (box.x + box.w / 2), d.grid);
  const dy = snap(at.y - (box.y + box.h / 2), d.grid);
  const ids = new Map<string, string>();
  const nodes = t.shapes.map(([key, kind, x, y, w, h, text, color]): DNode => {
    const id = freshId(taken);
    ids.set(key, id);
    return { id, kind, x: snap(x + dx, d.grid), y: snap(y + dy, d.grid), w, h, text, color: color ?? "default", group: groupId };
  });
  const edges = t.connectors.map(([from, to, route, label, fromPort, toPort]): DEdge => {
    const e: DEdge = { id: freshId(taken), from: ids.get(from)!, to: ids.get(to)!, start: "none", end: "arrow", route, dashed: false, label: label ?? "" };
    if (fromPort) e.fromPort = fromPort;
    if (toPort) e.toPort = toPort;
    return e;
  });
  return {
    diagram: { ...d, nodes: [...d.nodes, ...nodes], edges: [...d.edges, ...edges] },
    selection: new Set([...nodes.map((n) => n.id), ...edges.map((e) => e.id)]),
  };
}

function entity(id: string, x: number, y: number, text: string, color: DNode["color"], fields: [string, string, string][]): DNode {
  return {
    id, kind: "entity", x, y, w: 190, h: entityHeight(fields.length), text, color,
    fields: fields.map(([key, name, type]) => ({ key: key as "" | "PK" | "FK", name, type })),
  };
}

/** The sample entity-relation diagram offered when inserting a diagram. */
export function sampleErDiagram(): Diagram {
  return readDiagram({
    v: 2, width: 600, height: 420, grid: true,
    nodes: [
      entity("customer", 40, 40, "Customer", "blue", [["PK", "id", "int"], ["", "name", "text"], ["", "email", "text"]]),
      entity("order", 340, 40, "Order", "green", [["PK", "id", "int"], ["FK", "customer_id", "int"], ["", "placed_at", "date"]]),
      entity("item", 340, 210, "OrderItem", "amber", [["PK", "id", "int"], ["FK", "order_id", "int"], ["", "quantity", "int"]]),
    ],
    edges: [
      { id: "places", from: "customer", to: "order", fromPort: "e", toPort: "w", start: "one", end: "zeroMany", route: "elbow", label: "places" },
      { id: "contains", from: "order", to: "item", fromPort: "s", toPort: "n", start: "one", end: "oneMany", route: "elbow", label: "contains" },
    ],
  });
}
