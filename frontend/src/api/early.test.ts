import { afterEach, describe, expect, it, vi } from "vitest";
import { listNotes, listNotesShared } from "./client";
import { EARLY_CALLS_GLOBAL, invokeCommandResponse, readAnswerBytes, takeEarlyAnswer } from "./transport";

type Seen = { url: string; init: RequestInit }[];

function mockFetch(respond: (url: string, init: RequestInit) => Response): Seen {
  const seen: Seen = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: RequestInit) => {
      seen.push({ url, init });
      return respond(url, init);
    }),
  );
  return seen;
}

/** Runs the page's early script afresh, as the page does before the bundle. */
async function runEarlyScript() {
  vi.resetModules();
  await import("../shell/early");
}

afterEach(() => {
  vi.unstubAllGlobals();
  delete (window as unknown as Record<string, unknown>)[EARLY_CALLS_GLOBAL];
});

describe("the early list request", () => {
  it("is the request the transport sends for list_notes", async () => {
    const seen = mockFetch(() => new Response("[]"));
    await runEarlyScript();
    await invokeCommandResponse("list_notes");
    expect(seen).toHaveLength(2);
    expect(seen[0]).toEqual(seen[1]);
  });

  it("is taken over once, then calls go to the host again", async () => {
    const seen = mockFetch(() => new Response('[{"id":"a"}]'));
    await runEarlyScript();
    const taken = await takeEarlyAnswer("list_notes");
    expect(new TextDecoder().decode(taken?.bytes ?? undefined)).toBe('[{"id":"a"}]');
    expect(taken?.value).toEqual([{ id: "a" }]);
    expect(takeEarlyAnswer("list_notes")).toBeNull();
    await listNotesShared();
    expect(seen.map((s) => s.url)).toEqual(["/__ipc/list_notes", "/__ipc/list_notes"]);
  });

  it("gives Home's first load the list it parsed, and its version for the next load", async () => {
    const seen = mockFetch((_url, init) =>
      new Headers(init.headers).get("X-Quillnest-Known-Version") === "e1"
        ? new Response(null, { status: 204, headers: { "X-Quillnest-Version": "e1" } })
        : new Response('[{"id":"early"}]', { headers: { "X-Quillnest-Version": "e1" } }),
    );
    await runEarlyScript();
    const first = await listNotesShared();
    expect(first.map((r) => r.id)).toEqual(["early"]);
    expect(seen).toHaveLength(1);
    expect(await listNotesShared()).toBe(first);
    expect(new Headers(seen[1].init.headers).get("X-Quillnest-Known-Version")).toBe("e1");
  });

  it("rejects an answer that is not JSON as a call would", async () => {
    mockFetch(() => new Response("[{", { headers: { "X-Quillnest-Version": "bad" } }));
    await runEarlyScript();
    await expect(listNotesShared()).rejects.toBeInstanceOf(SyntaxError);
  });

  it("asks the host again when the early request failed before an answer", async () => {
    let calls = 0;
    const seen = mockFetch(() => {
      calls++;
      if (calls === 1) throw new TypeError("Failed to fetch");
      return new Response('[{"id":"again"}]', { headers: { "X-Quillnest-Version": "f1" } });
    });
    await runEarlyScript();
    expect((await listNotesShared()).map((r) => r.id)).toEqual(["again"]);
    expect(seen).toHaveLength(2);
  });

  it("hands over the host's rejection as a call would", async () => {
    mockFetch(() => new Response('"Database error: locked"', { status: 500 }));
    await runEarlyScript();
    await expect(listNotesShared()).rejects.toBe("Database error: locked");
  });
});

describe("listNotesShared", () => {
  it("parses once per distinct answer and keeps the array while the text is the same", async () => {
    let body = '[{"id":"a"},{"id":"b"}]';
    mockFetch(() => new Response(body));
    const first = await listNotesShared();
    const again = await listNotesShared();
    expect(again).toBe(first);
    expect(Object.isFrozen(first)).toBe(true);
    body = '[{"id":"a"}]';
    const changed = await listNotesShared();
    expect(changed).not.toBe(first);
    expect(changed.map((r) => r.id)).toEqual(["a"]);
    // The plain client function still parses every answer afresh.
    expect(await listNotes()).not.toBe(changed);
  });
});

describe("listNotesShared with a versioned host", () => {
  it("sends the version it holds and keeps its list when the host says it is current", async () => {
    let version = "v1";
    let body = '[{"id":"x"}]';
    const seen = mockFetch((_url, init) => {
      const known = new Headers(init.headers).get("X-Quillnest-Known-Version");
      if (known === version) return new Response(null, { status: 204, headers: { "X-Quillnest-Version": version } });
      return new Response(body, { headers: { "X-Quillnest-Version": version } });
    });
    const first = await listNotesShared();
    expect(await listNotesShared()).toBe(first);
    expect(new Headers(seen[1].init.headers).get("X-Quillnest-Known-Version")).toBe("v1");
    version = "v2";
    body = '[{"id":"x"},{"id":"y"}]';
    const changed = await listNotesShared();
    expect(changed.map((r) => r.id)).toEqual(["x", "y"]);
    expect(await listNotesShared()).toBe(changed);
    expect(seen).toHaveLength(4);
  });
});

describe("readAnswerBytes", () => {
  const previous = new TextEncoder().encode('[{"id":"a"},{"id":"b"}]');
  /** A response whose body arrives in pieces of `size` bytes. */
  const streamed = (text: string, size: number) => {
    const bytes = new TextEncoder().encode(text);
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        for (let i = 0; i < bytes.length; i += size) controller.enqueue(bytes.slice(i, i + size));
        controller.close();
      },
    });
    return new Response(body);
  };

  it.each([
    ["the same bytes in small pieces", '[{"id":"a"},{"id":"b"}]', 3, true],
    ["the same bytes at once", '[{"id":"a"},{"id":"b"}]', 1000, true],
    ["a change in the last byte", '[{"id":"a"},{"id":"b"}}', 5, false],
    ["a shorter answer", '[{"id":"a"}]', 4, false],
    ["a longer answer", '[{"id":"a"},{"id":"b"}] ', 4, false],
  ])("tells %s", async (_name, text, size, same) => {
    const read = await readAnswerBytes(streamed(text, size), previous);
    expect(read.same).toBe(same);
    expect(new TextDecoder().decode(read.bytes)).toBe(text);
    if (same) expect(read.bytes).toBe(previous);
  });

  it("rejects with the host's message", async () => {
    await expect(readAnswerBytes(new Response('"Note not found: x"', { status: 404 }), null)).rejects.toBe("Note not found: x");
  });
});
