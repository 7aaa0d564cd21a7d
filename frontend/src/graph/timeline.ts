import { countDegrees } from "./build";
import type { GraphData, GraphNode } from "./types";

export const TIMELINE_STEP_MS = 50;

/** Pages and notebooks in the order they were created; ties by label. */
export function timelineOrder(nodes: readonly GraphNode[]): GraphNode[] {
  const created = (node: GraphNode) => node.entry!.createdAt || node.entry!.updatedAt;
  return nodes
    .filter((node) => node.entry)
    .sort((a, b) => {
      const ca = created(a);
      const cb = created(b);
      if (ca !== cb) return ca < cb ? -1 : 1;
      return a.label.localeCompare(b.label);
    });
}

/** 180 ms per page, at least 3 s and at most 15 s. */
export function timelineDuration(length: number): number {
  return Math.min(15000, Math.max(3000, length * 180));
}

/** How far the timeline advances every step. */
export function timelineStep(length: number): number {
  return length ? (length * TIMELINE_STEP_MS) / timelineDuration(length) : 0;
}

/**
 * The graph as it stood after the first `count` pages of the order: those pages, every node
 * without an entry linked to one of them, the links among these, and recounted degrees.
 */
export function timelineFrame(data: GraphData, order: readonly GraphNode[], count: number): GraphData {
  const shown = new Set(order.slice(0, count).map((node) => node.id));
  const kinds = new Map(data.nodes.map((node) => [node.id, node]));
  for (const link of data.links) {
    const source = kinds.get(link.source);
    const target = kinds.get(link.target);
    if (shown.has(link.source) && target && !target.entry) shown.add(link.target);
    else if (shown.has(link.target) && source && !source.entry) shown.add(link.source);
  }
  const nodes = data.nodes.filter((node) => shown.has(node.id)).map((node) => ({ ...node }));
  const links = data.links.filter((link) => shown.has(link.source) && shown.has(link.target));
  countDegrees(nodes, links);
  return { nodes, links };
}
