// The graph as it crosses from the window to the engine (in a worker or not): nodes and links as
// lists side by side, which a structured clone copies far faster than one object per node and
// per link, and remembered positions the same way.
import type { EngineNode } from "./engine";
import type { GraphLink, NodeKind } from "./types";

const NODE_KINDS: readonly NodeKind[] = ["page", "notebook", "tag", "subject", "attachment", "missing"];

/**
 * Nodes and links as lists side by side, which cross to a worker far faster than one object
 * per node and per link: links by node index, "link" links dotted.
 */
export interface GraphPayload {
  ids: string[];
  labels: string[];
  kinds: Uint8Array;
  degrees: Int32Array;
  /** Group colours by node, or null when no node has one. */
  colors: (string | null)[] | null;
  sources: Int32Array;
  targets: Int32Array;
  dotted: Uint8Array;
}

/** The payload of nodes and links; links whose ends are not both nodes are left out. */
export function graphPayload(nodes: readonly EngineNode[], links: readonly GraphLink[]): GraphPayload {
  const n = nodes.length;
  const index = new Map<string, number>();
  const ids = new Array<string>(n);
  const labels = new Array<string>(n);
  const kinds = new Uint8Array(n);
  const degrees = new Int32Array(n);
  let colors: (string | null)[] | null = null;
  for (let i = 0; i < n; i++) {
    const node = nodes[i];
    index.set(node.id, i);
    ids[i] = node.id;
    labels[i] = node.label;
    kinds[i] = NODE_KINDS.indexOf(node.kind);
    degrees[i] = node.degree;
    if (node.color) (colors ??= new Array<string | null>(n).fill(null))[i] = node.color;
  }
  const sources: number[] = [];
  const targets: number[] = [];
  const dotted: number[] = [];
  for (const link of links) {
    const source = index.get(link.source);
    const target = index.get(link.target);
    if (source === undefined || target === undefined) continue;
    sources.push(source);
    targets.push(target);
    dotted.push(link.kind === "link" ? 1 : 0);
  }
  return { ids, labels, kinds, degrees, colors, sources: Int32Array.from(sources), targets: Int32Array.from(targets), dotted: Uint8Array.from(dotted) };
}

/** The nodes of a payload, as the engine keeps them. */
export function payloadNodes(graph: GraphPayload): EngineNode[] {
  return graph.ids.map((id, i) => {
    const node: EngineNode = { id, label: graph.labels[i], kind: NODE_KINDS[graph.kinds[i]], degree: graph.degrees[i] };
    const color = graph.colors?.[i];
    if (color) node.color = color;
    return node;
  });
}

/** The lists of a payload's buffers, handed over rather than copied. */
export const payloadTransfer = (graph: GraphPayload): Transferable[] => [graph.kinds.buffer, graph.degrees.buffer, graph.sources.buffer, graph.targets.buffer, graph.dotted.buffer];

/** Remembered positions: ids with their x and y side by side. */
export interface RememberedLayout {
  ids: string[];
  xs: Float64Array;
  ys: Float64Array;
}
