import { afterEach, describe, expect, it, vi } from "vitest";
import { fetchLinkGraph, lastLinkGraph, sameInParts } from "./linkGraphSource";

const bytes = (text: string) => new TextEncoder().encode(text);

describe("comparing answers", () => {
  const base = "0123456789abcdefXYZ";
  it.each([
    ["the same bytes", base, base, true],
    ["a change in the last, partial word", base, "0123456789abcdefXYz", false],
    ["a change in a whole word", base, "0123456789abcdeFXYZ", false],
    ["another length", base, base + " ", false],
    ["empty answers", "", "", true],
  ])("%s", async (_, a, b, same) => {
    expect(await sameInParts(bytes(a), bytes(b))).toBe(same);
  });

  it("compares views that do not start their buffer byte by byte", async () => {
    const inner = bytes(`x${base}`).subarray(1);
    expect(await sameInParts(inner, bytes(base))).toBe(true);
    expect(await sameInParts(bytes(`x${base}`).subarray(1), bytes("0123456789abcdefXYy"))).toBe(false);
  });
});

describe("the window's link graph", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("keeps the entries it has for an identical answer and reads a changed one anew", async () => {
    let body = JSON.stringify([{ id: "a", title: "A", links: [] }]);
    vi.stubGlobal("fetch", vi.fn(async () => new Response(body)));
    const first = await fetchLinkGraph();
    expect(first.map((entry) => entry.id)).toEqual(["a"]);
    expect(await fetchLinkGraph()).toBe(first);
    body = JSON.stringify([{ id: "b", title: "B", links: [] }]);
    const changed = await fetchLinkGraph();
    expect(changed.map((entry) => entry.id)).toEqual(["b"]);
    expect(lastLinkGraph()).toBe(changed);
  });

  it("rejects with the host's message", async () => {
    vi.stubGlobal("fetch", vi.fn(async () => new Response(JSON.stringify("The index is busy."), { status: 500 })));
    await expect(fetchLinkGraph()).rejects.toBe("The index is busy.");
  });
});
