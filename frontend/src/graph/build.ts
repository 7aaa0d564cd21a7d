import { parseSearchQuery } from "../api/format";
import { matchesQuery } from "./query";
import type { GraphData, GraphEntry, GraphLink, GraphNode, GraphSettings, LinkKind, NodeKind } from "./types";

function decodeTarget(raw: string): string {
  try {
    return decodeURIComponent(raw);
  } catch {
    return raw;
  }
}

/** Collects nodes and links with at most one link per ordered pair and none from a node to itself. */
class GraphCollector {
  readonly nodes: GraphNode[] = [];
  readonly links: GraphLink[] = [];
  private readonly byId = new Map<string, GraphNode>();
  private readonly pairs = new Set<string>();

  addNode(id: string, label: string, kind: NodeKind, entry?: GraphEntry): void {
    if (this.byId.has(id)) return;
    const node: GraphNode = entry ? { id, label, kind, entry, degree: 0 } : { id, label, kind, degree: 0 };
    this.byId.set(id, node);
    this.nodes.push(node);
  }

  addLink(source: string, target: string, kind: LinkKind): void {
    if (source === target) return;
    const pair = `${source}\u0000${target}`;
    if (this.pairs.has(pair)) return;
    this.pairs.add(pair);
    this.links.push({ source, target, kind });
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
  const passing = query ? entries.filter((entry) => matchesQuery(entry, query)) : [...entries];
  const known = new Map(entries.map((entry) => [entry.id, entry]));
  const passingIds = new Set(passing.map((entry) => entry.id));
  const graph = new GraphCollector();

  for (const entry of passing) {
    graph.addNode(entry.id, entry.title.trim() || "Untitled", entry.kind === "folder" ? "notebook" : "page", entry);
  }
  for (const entry of passing) {
    for (const raw of entry.links) {
      const target = decodeTarget(raw);
      if (known.has(target)) {
        if (passingIds.has(target)) graph.addLink(entry.id, target, "link");
      } else if (!settings.existingOnly) {
        graph.addNode(`missing:${target}`, "Missing page", "missing");
        graph.addLink(entry.id, `missing:${target}`, "link");
      }
    }
    const folder = entry.folder ? known.get(entry.folder) : undefined;
    if (folder && folder.kind === "folder" && passingIds.has(folder.id)) {
      graph.addLink(folder.id, entry.id, "notebook");
    }
    if (settings.showTags) {
      for (const tag of entry.tags) {
        if (!tag) continue;
        const id = `tag:${tag.toLowerCase()}`;
        graph.addNode(id, `#${tag}`, "tag");
        graph.addLink(entry.id, id, "tag");
      }
    }
    const subject = entry.subject.trim();
    if (settings.showSubjects && subject) {
      const id = `subject:${subject.toLowerCase()}`;
      graph.addNode(id, subject, "subject");
      graph.addLink(entry.id, id, "subject");
    }
    if (settings.showAttachments) {
      for (const path of entry.attachments) {
        const id = `att:${path}`;
        graph.addNode(id, path.slice(path.lastIndexOf("/") + 1), "attachment");
        graph.addLink(entry.id, id, "attachment");
      }
    }
  }

  countDegrees(graph.nodes, graph.links);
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
