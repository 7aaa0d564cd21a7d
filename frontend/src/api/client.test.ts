import { afterEach, describe, expect, it, vi } from "vitest";

const LIST = [
  { id: "a", title: "alpha", tags: [], updatedAt: "2026-01-01T00:00:00Z" },
  { id: "b", title: "beta", tags: ["t"], updatedAt: "2026-01-02T00:00:00Z" },
];

/** A fresh client whose host answers the list with LIST and the search with `search`. */
async function clientWith(search: () => Response) {
  vi.resetModules();
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string) =>
      url.endsWith("/list_notes") ? new Response(JSON.stringify(LIST), { headers: { "X-Quillnest-Version": "v1" } }) : search(),
    ),
  );
  return import("./client");
}

afterEach(() => vi.unstubAllGlobals());

describe("searchNotesAmong", () => {
  it("answers the list's own records when the search's records are unchanged", async () => {
    const client = await clientWith(() => new Response(JSON.stringify([LIST[1], LIST[0]])));
    const listing = client.listNotesShared();
    const [list, found] = await Promise.all([listing, client.searchNotesAmong(listing, "a", [], [])]);
    expect(found).toEqual([LIST[1], LIST[0]]);
    expect(found[0]).toBe(list[1]);
    expect(found[1]).toBe(list[0]);
  });

  it("parses the answer when a record differs from the list's", async () => {
    const changed = { ...LIST[0], title: "alpha 2" };
    const client = await clientWith(() => new Response(JSON.stringify([changed])));
    const listing = client.listNotesShared();
    const [, found] = await Promise.all([listing, client.searchNotesAmong(listing, "a", [], [])]);
    expect(found).toEqual([changed]);
  });

  it("rejects with the host's message", async () => {
    const client = await clientWith(() => new Response('"Database error: locked"', { status: 400 }));
    const listing = client.listNotesShared();
    await expect(client.searchNotesAmong(listing, "a", [], [])).rejects.toBe("Database error: locked");
  });
});
