import type { GraphEntry } from "../api/types";

export type GraphMode = "global" | "local";
export type NodeKind = "page" | "notebook" | "tag" | "subject" | "attachment" | "missing";
export type LinkKind = "link" | "notebook" | "tag" | "subject" | "attachment";

export interface GraphNode {
  id: string;
  label: string;
  kind: NodeKind;
  /** The entry a page or notebook node stands for. */
  entry?: GraphEntry;
  degree: number;
  color?: string;
}

export interface GraphLink {
  source: string;
  target: string;
  kind: LinkKind;
}

export interface GraphData {
  nodes: GraphNode[];
  links: GraphLink[];
}

export interface GraphGroup {
  query: string;
  color: string;
}

export interface GraphSections {
  filters: boolean;
  groups: boolean;
  display: boolean;
  forces: boolean;
}

export interface GraphSettings {
  search: string;
  showTags: boolean;
  showSubjects: boolean;
  showAttachments: boolean;
  existingOnly: boolean;
  showOrphans: boolean;
  groups: GraphGroup[];
  showArrows: boolean;
  textFade: number;
  nodeSize: number;
  linkThickness: number;
  centerForce: number;
  repelForce: number;
  linkForce: number;
  linkDistance: number;
  depth: number;
  incoming: boolean;
  outgoing: boolean;
  neighborLinks: boolean;
  open: GraphSections;
  version: number;
}

export type { GraphEntry };
