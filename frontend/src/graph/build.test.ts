import { describe, expect, it } from "vitest";
import { buildGlobalGraph, buildLocalGraph } from "./build";
import { entry } from "./fixtures";
import { defaultGraphSettings } from "./settings";
import type { GraphData, GraphSettings } from "./types";

const globalSettings = (over: Partial<GraphSettings> = {}) => ({ ...defaultGraphSettings("global"), ...over });
const localSettings = (over: Partial<GraphSettings> = {}) => ({ ...defaultGraphSettings("local"), ...over });
const ids = (data: GraphData) => data.nodes.map((node) => node.id);
const pairs = (data: GraphData) => data.links.map((link) => `${link.source}>${link.target}:${link.kind}`);

describe("buildGlobalGraph", () => {
  const entries = [
    entry("a", { title: "  Alpha ", links: ["b", "gone%20page", "a", "b"] }),
    entry("b", { title: "" }),
    entry("nb", { kind: "folder", title: "Notebook" }),
    entry("c", { folder: "nb", tags: ["Work"], subject: " Maths ", attachments: ["assets/x/pic.png"] }),
    entry("d", { tags: ["work"], subject: "maths", links: ["%E0%A4%A"] }),
  ];

  it("labels and kinds nodes, links pages once per pair and never to themselves", () => {
    const data = buildGlobalGraph(entries, globalSettings());
    expect(data.nodes.map((node) => [node.id, node.label, node.kind, node.degree])).toEqual([
      ["a", "Alpha", "page", 1],
      ["b", "Untitled", "page", 1],
      ["nb", "Notebook", "notebook", 1],
      ["c", "C", "page", 1],
      ["d", "D", "page", 0],
    ]);
    expect(pairs(data)).toEqual(["a>b:link", "nb>c:notebook"]);
  });

  it("hides links to missing pages with existing-only, otherwise adds one hollow node per decoded target", () => {
    const data = buildGlobalGraph(entries, globalSettings({ existingOnly: false }));
    const missing = data.nodes.filter((node) => node.kind === "missing");
    // "%E0%A4%A" cannot be decoded and is kept as written.
    expect(missing.map((node) => [node.id, node.label])).toEqual([
      ["missing:gone page", "Missing page"],
      ["missing:%E0%A4%A", "Missing page"],
    ]);
    expect(pairs(data)).toContain("a>missing:gone page:link");
  });

  it("meets tags of different case at one node labelled as first met, and likewise subjects", () => {
    const data = buildGlobalGraph(entries, globalSettings({ showTags: true, showSubjects: true, showAttachments: true }));
    const extra = data.nodes.filter((node) => !node.entry);
    expect(extra.map((node) => [node.id, node.label, node.degree])).toEqual([
      ["tag:work", "#Work", 2],
      ["subject:maths", "Maths", 2],
      ["att:assets/x/pic.png", "pic.png", 1],
    ]);
    expect(pairs(data)).toEqual(
      expect.arrayContaining(["c>tag:work:tag", "d>tag:work:tag", "d>subject:maths:subject", "c>att:assets/x/pic.png:attachment"]),
    );
  });

  it("filters by the search, drops links to filtered pages and orphans when asked", () => {
    const searched = buildGlobalGraph(entries, globalSettings({ search: "alpha" }));
    expect(ids(searched)).toEqual(["a"]);
    expect(searched.links).toEqual([]);
    expect(ids(buildGlobalGraph(entries, globalSettings({ showOrphans: false })))).toEqual(["a", "b", "nb", "c"]);
    // A page whose notebook is filtered out gets no notebook link.
    expect(pairs(buildGlobalGraph(entries, globalSettings({ search: "#work" })))).toEqual([]);
  });

  it("colours nodes with an entry by the first group they match", () => {
    const data = buildGlobalGraph(
      entries,
      globalSettings({
        showTags: true,
        groups: [
          { query: "  ", color: "#000000" },
          { query: "#work", color: "#111111" },
          { query: "$maths", color: "#222222" },
        ],
      }),
    );
    const colors = Object.fromEntries(data.nodes.map((node) => [node.id, node.color]));
    expect(colors).toMatchObject({ a: undefined, c: "#111111", d: "#111111", "tag:work": undefined });
  });
});

describe("buildLocalGraph", () => {
  // center links to b, b links to c (distance 2), e links to center; center and x share a tag.
  const entries = [
    entry("center", { links: ["b"], tags: ["Topic"] }),
    entry("b", { links: ["c", "center"] }),
    entry("c"),
    entry("e", { links: ["center"] }),
    entry("x", { tags: ["topic"], links: ["c"] }),
    entry("lonely"),
  ];

  it("reaches depth 1 in both directions and, with tags, the pages sharing a tag but not their links", () => {
    const data = buildLocalGraph(entries, localSettings(), "center");
    expect(data.nodes.map((node) => node.id)).toEqual(["center", "b", "tag:topic", "e", "x"]);
    expect(pairs(data)).toEqual(["center>b:link", "center>tag:topic:tag", "b>center:link", "e>center:link", "x>tag:topic:tag"]);
    expect(data.nodes.find((node) => node.id === "center")!.degree).toBe(4);
  });

  it("follows only the chosen directions, keeping the centre's tags and their pages", () => {
    const out = buildLocalGraph(entries, localSettings({ incoming: false, showTags: false }), "center");
    expect(ids(out)).toEqual(["center", "b"]);
    const none = buildLocalGraph(entries, localSettings({ incoming: false, outgoing: false }), "center");
    expect(ids(none)).toEqual(["center", "tag:topic", "x"]);
    const bare = buildLocalGraph(entries, localSettings({ incoming: false, outgoing: false, showTags: false }), "center");
    expect(ids(bare)).toEqual(["center"]);
  });

  it("goes deeper with depth, applies the search except to the centre, and drops same-depth links on request", () => {
    const deep = buildLocalGraph(entries, localSettings({ depth: 2, showTags: false }), "center");
    expect(ids(deep)).toEqual(["center", "b", "e", "c"]);
    const searched = buildLocalGraph(entries, localSettings({ depth: 2, showTags: false, search: "c" }), "center");
    // Only "C" matches the text; b does not pass, so c is never reached through it.
    expect(ids(searched)).toEqual(["center"]);
    const tagged = buildLocalGraph(entries, localSettings({ neighborLinks: false }), "center");
    // b and tag:topic are both at distance 1; center>b stays (0 to 1), x>tag:topic stays (2 to 1).
    expect(pairs(tagged)).not.toContain("b>tag:topic:tag");
    expect(buildLocalGraph(entries, localSettings(), "nowhere")).toEqual({ nodes: [], links: [] });
  });

  it("keeps links only between nodes at different distances unless neighbour links are on", () => {
    const triangle = [entry("m", { links: ["p", "q"] }), entry("p", { links: ["q"] }), entry("q")];
    expect(pairs(buildLocalGraph(triangle, localSettings(), "m"))).toEqual(["m>p:link", "m>q:link", "p>q:link"]);
    const without = buildLocalGraph(triangle, localSettings({ neighborLinks: false }), "m");
    expect(pairs(without)).toEqual(["m>p:link", "m>q:link"]);
    expect(without.nodes.map((node) => node.degree)).toEqual([2, 1, 1]);
  });
});
