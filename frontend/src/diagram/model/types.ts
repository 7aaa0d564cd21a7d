// The typed view of a diagram record as stored in the page body. Records are always read
// through normalizeDiagram, so every field below is present and valid.
import { normalizeDiagram, type DiagramRecord } from "../../editor/markdown/records";

export type Port = "n" | "e" | "s" | "w";
export type Route = "straight" | "elbow" | "curved";
export type ColorPreset = "default" | "blue" | "green" | "amber" | "rose" | "violet" | "slate";

export interface EntityField {
  name: string;
  type: string;
  key: "" | "PK" | "FK";
}

export interface ShapeStyle {
  fill?: string;
  stroke?: string;
  textColor?: string;
  strokeWidth?: number;
  dash?: "solid" | "dashed" | "dotted";
  fontSize?: number;
  bold?: boolean;
  italic?: boolean;
  underline?: boolean;
  shadow?: boolean;
  align?: "left" | "center" | "right";
  valign?: "top" | "middle" | "bottom";
  opacity?: number;
}

export interface DNode {
  id: string;
  kind: string;
  x: number;
  y: number;
  w: number;
  h: number;
  text: string;
  color: ColorPreset;
  style?: ShapeStyle;
  rot?: number;
  locked?: boolean;
  group?: string;
  fields?: EntityField[];
}

export interface DEdge {
  id: string;
  from: string;
  to: string;
  start: string;
  end: string;
  route: Route;
  dashed: boolean;
  label: string;
  fromPort?: Port;
  toPort?: Port;
  dash?: "solid" | "dashed" | "dotted";
  startText?: string;
  endText?: string;
  stroke?: string;
  strokeWidth?: number;
  bend?: number;
}

export interface Diagram {
  v: 2;
  width: number;
  height: number;
  x?: number;
  grid: boolean;
  nodes: DNode[];
  edges: DEdge[];
}

export interface Point {
  x: number;
  y: number;
}
export interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

export const GRID = 10;

/** A diagram from its stored text or record, normalised. */
export function readDiagram(raw: unknown): Diagram {
  return normalizeDiagram(raw) as unknown as Diagram;
}

/** The record to store in the block's `data` attribute. */
export function toRecord(d: Diagram): DiagramRecord {
  return d as unknown as DiagramRecord;
}

/** Rounds to the grid when it is on, else to whole units. */
export function snap(v: number, grid: boolean): number {
  return grid ? Math.round(v / GRID) * GRID : Math.round(v);
}
