import { describe, expect, it } from "vitest";
import { graphPayload, payloadNodes } from "./payload";
import type { GraphLink } from "./types";

describe("the graph payload", () => {
  it("carries every node, with its group colour, and the links between nodes by index", () => {
    const nodes = [
      { id: "a", label: "A", kind: "page" as const, degree: 2 },
      { id: "tag:x", label: "#x", kind: "tag" as const, degree: 1, color: "#eb6834" },
      { id: "missing:q", label: "Missing page", kind: "missing" as const, degree: 1 },
      { id: "n", label: "N", kind: "notebook" as const, degree: 0 },
    ];
    const links: GraphLink[] = [
      { source: "a", target: "tag:x", kind: "tag" },
      { source: "a", target: "missing:q", kind: "link" },
      { source: "a", target: "gone", kind: "link" },
    ];
    const graph = graphPayload(nodes, links);
    expect(payloadNodes(structuredClone(graph))).toEqual(nodes);
    expect([...graph.sources]).toEqual([0, 0]);
    expect([...graph.targets]).toEqual([1, 2]);
    expect([...graph.dotted]).toEqual([0, 1]);
  });

  it("has no colour list when no node is in a group", () => {
    expect(graphPayload([{ id: "a", label: "A", kind: "page", degree: 0 }], []).colors).toBeNull();
  });
});
