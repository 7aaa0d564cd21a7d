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

  it.each([
    ["still on its way", 1, 0, false],
    ["on its way for longer than 5 s", 2, 5001, false],
    ["already answered", 1, 0, true],
  ])("a view requested while the idle read is %s asks the host %i time(s) before it is shown", async (_, calls, later, answered) => {
    vi.resetModules();
    const source = await import("./linkGraphSource");
    const replies: ((response: Response) => void)[] = [];
    const fetchMock = vi.fn(() => new Promise<Response>((resolve) => replies.push(resolve)));
    vi.stubGlobal("fetch", fetchMock);
    const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
    let answers = 0;
    const reply = () => {
      const id = `answer ${++answers}`;
      replies.shift()!(new Response(JSON.stringify([{ id, title: id, links: [] }])));
    };
    const start = Date.now();
    const now = vi.spyOn(Date, "now").mockReturnValue(start);
    source.warmLinkGraph();
    await flush();
    if (answered) {
      reply();
      await vi.waitFor(() => expect(source.lastLinkGraph()).not.toBeNull());
    }
    now.mockReturnValue(start + later);
    source.prefetchLinkGraph();
    await flush();
    expect(fetchMock).toHaveBeenCalledTimes(calls);
    const shown = source.fetchLinkGraph();
    while (replies.length) reply();
    // The view shows the answer to the last request made.
    expect((await shown).map((entry) => entry.id)).toEqual([`answer ${calls}`]);
    now.mockRestore();
  });

  it("rejects with the host's message", async () => {
    vi.stubGlobal("fetch", vi.fn(async () => new Response(JSON.stringify("The index is busy."), { status: 500 })));
    await expect(fetchLinkGraph()).rejects.toBe("The index is busy.");
  });
});
