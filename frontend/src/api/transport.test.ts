import { afterEach, describe, expect, it, vi } from "vitest";
import { assetUrl, invokeCommand } from "./transport";
import { downloadUpdate, saveAssetRaw, saveNotebook, searchNotes } from "./client";

function mockFetch(respond: (url: string, init: RequestInit) => Response) {
  const seen: { url: string; init: RequestInit }[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: RequestInit) => {
      seen.push({ url, init });
      return respond(url, init);
    }),
  );
  return seen;
}

afterEach(() => vi.unstubAllGlobals());

describe("invokeCommand", () => {
  it("posts JSON with the invoke header and resolves with the answer", async () => {
    const seen = mockFetch(() => new Response('[{"id":"a"}]', { status: 200, headers: { "Content-Type": "application/json" } }));
    await expect(searchNotes("x", ["t"], [])).resolves.toEqual([{ id: "a" }]);
    expect(seen[0].url).toBe("/__ipc/search_notes");
    expect(seen[0].init.method).toBe("POST");
    expect((seen[0].init.headers as Record<string, string>)["X-Quillnest-Invoke"]).toBe("1");
    expect(JSON.parse(String(seen[0].init.body))).toEqual({ text: "x", tags: ["t"], subjects: [] });
  });

  it.each([
    ['"Note not found: abc"', "Note not found: abc"],
    ['{"message":"Database error: locked"}', "Database error: locked"],
    ["plain failure text", "plain failure text"],
  ])("rejects with the host's message (%s)", async (body, message) => {
    mockFetch(() => new Response(body, { status: 400 }));
    await expect(invokeCommand("get_note", { id: "abc" })).rejects.toBe(message);
  });

  it("sends raw bytes with the x-ext header", async () => {
    const seen = mockFetch(() => new Response('"assets/x.png"', { status: 200 }));
    await expect(saveAssetRaw(new Uint8Array([1, 2, 3]), "png")).resolves.toBe("assets/x.png");
    const headers = seen[0].init.headers as Record<string, string>;
    expect(headers["x-ext"]).toBe("png");
    expect(headers["Content-Type"]).toBe("application/octet-stream");
    const body = seen[0].init.body as Blob;
    expect(Array.from(new Uint8Array(await body.arrayBuffer()))).toEqual([1, 2, 3]);
  });

  it("delivers channel messages in order before the answer", async () => {
    const requests = mockFetch((_url, init) => {
      expect(JSON.parse(String(init.body))).toEqual({ onProgress: null });
      const text = [{ channel: { received: 10, total: 30 } }, { channel: { received: 30, total: 30 } }, { ok: null }]
        .map((l) => JSON.stringify(l))
        .join("\n");
      // Delivered in pieces that split lines, as a network stream may.
      const bytes = new TextEncoder().encode(text);
      const body = new ReadableStream<Uint8Array>({
        start(controller) {
          for (let i = 0; i < bytes.length; i += 7) controller.enqueue(bytes.slice(i, i + 7));
          controller.close();
        },
      });
      return new Response(body, { status: 200, headers: { "Content-Type": "application/x-ndjson" } });
    });
    const seen: number[] = [];
    await expect(downloadUpdate((p) => seen.push(p.received))).resolves.toBeNull();
    expect(seen).toEqual([10, 30]);
    expect((requests[0].init.headers as Record<string, string>)["X-Quillnest-Channel"]).toBe("1");
  });

  it("rejects a streamed call that ends with an error", async () => {
    mockFetch(() => new Response('{"error":"Download the update first."}\n', { headers: { "Content-Type": "application/x-ndjson" } }));
    await expect(downloadUpdate(() => {})).rejects.toBe("Download the update first.");
  });

  it("saves notebooks with the fixed fields", async () => {
    const seen = mockFetch(() => new Response('{"id":"n1","title":"Bio"}'));
    await saveNotebook(null, "Bio", "Science");
    expect(JSON.parse(String(seen[0].init.body))).toEqual({
      input: {
        id: null,
        title: "Bio",
        subject: "Science",
        tags: [],
        kind: "folder",
        language: "en",
        font: "Inter",
        favorite: false,
        wrap: false,
        preview: false,
        sidebar: "",
        cursor: 0,
        body: "",
      },
    });
  });

  it("encodes asset paths", () => {
    expect(assetUrl("/home/u/My Docs/a#1.png")).toBe("/__asset/%2Fhome%2Fu%2FMy%20Docs%2Fa%231.png");
  });
});
