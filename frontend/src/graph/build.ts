import { parseSearchQuery } from "../api/format";
import { matchesQuery } from "./query";
import type { GraphData, GraphEntry, GraphLink, GraphNode, GraphSettings, LinkKind, NodeKind } from "./types";

function decodeTarget(raw: string): string {
  if (!raw.includes("%")) return raw;
  try {
    return decodeURIComponent(raw);
  } catch {
    return raw;
  }
}

/** Room for node indices in a link's pair key (source × this + target). */
const PAIR_SPAN = 2 ** 26;

/**
 * Collects nodes and links with at most one link per ordered pair and none from a node to
 * itself. Nodes are known by index while collecting, so pairs are checked as numbers.
 */
class GraphCollector {
  readonly nodes: GraphNode[] = [];
  readonly links: GraphLink[] = [];
  private readonly byId = new Map<string, number>();
  private readonly pairs = new Set<number>();
  private degrees: number[] = [];

  /** The node's index; a node already there is kept as it is. */
  addNode(id: string, label: string, kind: NodeKind, entry?: GraphEntry): number {
    const known = this.byId.get(id);
    if (known !== undefined) return known;
    const node: GraphNode = entry ? { id, label, kind, entry, degree: 0 } : { id, label, kind, degree: 0 };
    const index = this.nodes.length;
    this.byId.set(id, index);
    this.nodes.push(node);
    this.degrees.push(0);
    return index;
  }

  indexOf(id: string): number | undefined {
    return this.byId.get(id);
  }

  addLink(source: number, target: number, kind: LinkKind): void {
    if (source === target) return;
    const pair = source * PAIR_SPAN + target;
    if (this.pairs.has(pair)) return;
    this.pairs.add(pair);
    this.links.push({ source: this.nodes[source].id, target: this.nodes[target].id, kind });
    this.degrees[source]++;
    this.degrees[target]++;
  }

  /** Sets each node's degree to the number of links touching it. */
  countDegrees(): void {
    this.nodes.forEach((node, i) => (node.degree = this.degrees[i]));
  }
}

/** Sets each node's degree to the number of links touching it. */
export function countDegrees(nodes: GraphNode[], links: readonly GraphLink[]): void {
  const degree = new Map<string, number>();
  for (const link of links) {
    degree.set(link.source, (degree.get(link.source) ?? 0) + 1);
    degree.set(link.target, (degree.get(link.target) ?? 0) + 1);
  }
  for (const node of nodes) node.degree = degree.get(node.id) ?? 0;
}

function applyGroups(nodes: GraphNode[], settings: GraphSettings): void {
  const groups = settings.groups
    .filter((group) => group.query.trim())
    .map((group) => ({ query: parseSearchQuery(group.query), color: group.color }));
  if (!groups.length) return;
  for (const node of nodes) {
    if (!node.entry) continue;
    const entry = node.entry;
    const group = groups.find((candidate) => matchesQuery(entry, candidate.query));
    if (group) node.color = group.color;
  }
}

export function buildGlobalGraph(entries: readonly GraphEntry[], settings: GraphSettings): GraphData {
  const query = settings.search.trim() ? parseSearchQuery(settings.search) : null;
  const passing = query ? entries.filter((entry) => matchesQuery(entry, query)) : entries;
  const known = new Map<string, GraphEntry>();
  for (const entry of entries) known.set(entry.id, entry);
  const graph = new GraphCollector();

  // Every passing entry is a node before any link is added, so an entry without its node did
  // not pass.
  const passingNodes: number[] = [];
  for (const entry of passing) {
    passingNodes.push(graph.addNode(entry.id, entry.title.trim() || "Untitled", entry.kind === "folder" ? "notebook" : "page", entry));
  }
  passing.forEach((entry, i) => {
    const self = passingNodes[i];
    for (const raw of entry.links) {
      const target = decodeTarget(raw);
      const linked = known.get(target);
      if (linked) {
        const node = graph.indexOf(target);
        if (node !== undefined && graph.nodes[node].entry === linked) graph.addLink(self, node, "link");
      } else if (!settings.existingOnly) {
        graph.addLink(self, graph.addNode(`missing:${target}`, "Missing page", "missing"), "link");
      }
    }
    const folder = entry.folder ? known.get(entry.folder) : undefined;
    if (folder && folder.kind === "folder") {
      const node = graph.indexOf(folder.id);
      if (node !== undefined && graph.nodes[node].entry === folder) graph.addLink(node, self, "notebook");
    }
    if (settings.showTags) {
      for (const tag of entry.tags) {
        if (!tag) continue;
        graph.addLink(self, graph.addNode(`tag:${tag.toLowerCase()}`, `#${tag}`, "tag"), "tag");
      }
    }
    const subject = entry.subject.trim();
    if (settings.showSubjects && subject) {
      graph.addLink(self, graph.addNode(`subject:${subject.toLowerCase()}`, subject, "subject"), "subject");
    }
    if (settings.showAttachments) {
      for (const path of entry.attachments) {
        graph.addLink(self, graph.addNode(`att:${path}`, path.slice(path.lastIndexOf("/") + 1), "attachment"), "attachment");
      }
    }
  });

  graph.countDegrees();
  const nodes = settings.showOrphans ? graph.nodes : graph.nodes.filter((node) => node.degree > 0);
  applyGroups(nodes, settings);
  return { nodes, links: graph.links };
}

/**
 * The neighbourhood of one page. "Incoming" and "outgoing" choose which page-to-page links are
 * followed; the centre's own tags, subjects, attachments and notebook are always part of its
 * neighbourhood, so turning both directions off still shows them (with their pages when tags or
 * subjects are shown).
 */
export function buildLocalGraph(entries: readonly GraphEntry[], settings: GraphSettings, centerId: string): GraphData {
  const global = buildGlobalGraph(entries, { ...settings, showOrphans: true, search: "" });
  const query = settings.search.trim() ? parseSearchQuery(settings.search) : null;
  const byId = new Map(global.nodes.map((node) => [node.id, node]));
  if (!byId.has(centerId)) return { nodes: [], links: [] };
  const passes = (node: GraphNode) =>
    node.id === centerId || !query || !node.entry || matchesQuery(node.entry, query);

  const outgoing = new Map<string, GraphLink[]>();
  const incoming = new Map<string, GraphLink[]>();
  for (const link of global.links) {
    if (!outgoing.has(link.source)) outgoing.set(link.source, []);
    if (!incoming.has(link.target)) incoming.set(link.target, []);
    outgoing.get(link.source)!.push(link);
    incoming.get(link.target)!.push(link);
  }

  const distance = new Map<string, number>([[centerId, 0]]);
  const reached: GraphNode[] = [byId.get(centerId)!];
  const reach = (id: string, at: number): boolean => {
    const node = byId.get(id);
    if (!node || distance.has(id) || !passes(node)) return false;
    distance.set(id, at);
    reached.push(node);
    return true;
  };

  let round = [centerId];
  for (let level = 1; level <= Math.max(1, settings.depth); level++) {
    const next: string[] = [];
    for (const id of round) {
      for (const link of outgoing.get(id) ?? []) {
        if ((link.kind !== "link" || settings.outgoing) && reach(link.target, level)) next.push(link.target);
      }
      for (const link of incoming.get(id) ?? []) {
        if ((link.kind !== "link" || settings.incoming) && reach(link.source, level)) next.push(link.source);
      }
    }
    round = next;
  }

  const hubs = reached.filter((node) => node.kind === "tag" || node.kind === "subject");
  const isPage = (id: string) => {
    const kind = byId.get(id)?.kind;
    return kind === "page" || kind === "notebook";
  };
  for (const hub of hubs) {
    const at = distance.get(hub.id)! + 1;
    for (const link of outgoing.get(hub.id) ?? []) if (isPage(link.target)) reach(link.target, at);
    for (const link of incoming.get(hub.id) ?? []) if (isPage(link.source)) reach(link.source, at);
  }

  const links = global.links.filter((link) => {
    const from = distance.get(link.source);
    const to = distance.get(link.target);
    return from !== undefined && to !== undefined && (from !== to || settings.neighborLinks);
  });
  const nodes = reached.map((node) => ({ ...node }));
  countDegrees(nodes, links);
  return { nodes, links };
}
