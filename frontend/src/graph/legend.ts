// What the legend lists for the shown graph.
import type { GraphData, GraphGroup, NodeKind } from "./types";

export const KIND_LABELS: [NodeKind, string][] = [
  ["page", "Page"],
  ["notebook", "Notebook"],
  ["tag", "Tag"],
  ["subject", "Subject"],
  ["attachment", "Attachment"],
  ["missing", "Missing page (broken link)"],
];

export interface LegendContent {
  current: boolean;
  kinds: [NodeKind, string][];
  inPageLinks: boolean;
  groups: GraphGroup[];
}

/** The legend's rows; null when there is nothing to explain (no kinds shown and no centre). */
export function legendContent(data: GraphData, groups: readonly GraphGroup[], hasCenter: boolean): LegendContent | null {
  const present = new Set(data.nodes.map((node) => node.kind));
  const kinds = KIND_LABELS.filter(([kind]) => present.has(kind));
  if (!kinds.length && !hasCenter) return null;
  return {
    current: hasCenter,
    kinds,
    inPageLinks: data.links.some((link) => link.kind === "link"),
    groups: groups.filter((group) => group.query.trim()),
  };
}
