import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Note, NoteInput } from "../../api";
import { AUTO_SAVE_MS, PageSaver, type SaverHost } from "./saver";
import { newPageState, pageStateFromNote } from "./state";

const defaults = { language: "en", font: "Inter", wrap: true };

/** A host whose saves stay open until the test settles them. */
function fakeHost(autoSave = true) {
  const calls: { input: NoteInput; settle: (ok: boolean, message?: string) => void; keepalive?: boolean }[] = [];
  const viewStates: unknown[][] = [];
  const messages: (string | null)[] = [];
  let nextId = 1;
  const host: SaverHost = {
    saveNote: (input, options) =>
      new Promise<Note>((resolve, reject) => {
        calls.push({
          input,
          keepalive: options?.keepalive,
          settle: (ok, message) => {
            if (!ok) return reject(message ?? "File system error: disk full");
            const id = input.id ?? `id-${nextId++}`;
            resolve({ ...input, id, updatedAt: "2026-01-02T03:04:05Z", tags: input.tags } as unknown as Note);
          },
        });
      }),
    setViewState: async (...args) => {
      viewStates.push(args);
    },
    onMessage: (m) => messages.push(m),
    autoSave: () => autoSave,
  };
  return { host, calls, viewStates, messages };
}

const flush = () => vi.advanceTimersByTimeAsync(0);

function storedPage(host: SaverHost) {
  const note = { id: "p1", title: "Plan", body: "one", tags: [], updatedAt: "2026-01-01T00:00:00Z", wrap: true, preview: false, sidebar: "" } as unknown as Note;
  const saver = new PageSaver(newPageState(null, defaults), host);
  saver.markLoaded(pageStateFromNote(note, null, defaults));
  return saver;
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("PageSaver", () => {
  it("auto-saves once, 800 ms after the last change, and becomes clean", async () => {
    const { host, calls } = fakeHost();
    const saver = storedPage(host);
    saver.update({ body: "one t" });
    await vi.advanceTimersByTimeAsync(AUTO_SAVE_MS - 100);
    saver.update({ body: "one two" });
    await vi.advanceTimersByTimeAsync(AUTO_SAVE_MS - 1);
    expect(calls).toHaveLength(0);
    expect(saver.snapshot().status).toBe("unsaved");
    await vi.advanceTimersByTimeAsync(1);
    expect(calls).toHaveLength(1);
    expect(calls[0].input).toMatchObject({ id: "p1", body: "one two" });
    expect(saver.snapshot().status).toBe("saving");
    calls[0].settle(true);
    await flush();
    expect(saver.snapshot()).toMatchObject({ status: "saved", dirty: false });
  });

  it("typing back to the saved text leaves nothing to save", async () => {
    const { host, calls } = fakeHost();
    const saver = storedPage(host);
    saver.update({ body: "one!" });
    saver.update({ body: "one", tags: [" "] });
    await vi.advanceTimersByTimeAsync(AUTO_SAVE_MS * 2);
    expect(calls).toHaveLength(0);
    expect(saver.snapshot().status).toBe("saved");
  });

  it("never auto-saves a page without a title; an explicit save says why", async () => {
    const { host, calls, messages } = fakeHost();
    const saver = new PageSaver(newPageState(null, defaults), host);
    saver.markLoaded(newPageState(null, defaults));
    saver.update({ body: "words without a title" });
    await vi.advanceTimersByTimeAsync(AUTO_SAVE_MS * 3);
    expect(calls).toHaveLength(0);
    expect(saver.snapshot().status).toBe("unsaved");
    expect(await saver.save(true)).toBe("blocked");
    expect(messages.at(-1)).toBe("Title is required.");
  });

  it("a change during a save causes exactly one further save, with the id of the first", async () => {
    const { host, calls } = fakeHost();
    const saver = new PageSaver(newPageState("nb", defaults), host);
    saver.markLoaded(newPageState("nb", defaults));
    saver.update({ title: "New", body: "a" });
    const first = saver.save(true);
    saver.update({ body: "ab" });
    const second = saver.save(true);
    saver.update({ body: "abc" });
    const third = saver.save(false);
    expect(calls).toHaveLength(1);
    calls[0].settle(true);
    expect(await first).toBe("saved");
    expect(calls).toHaveLength(2);
    expect(calls[1].input).toMatchObject({ id: "id-1", body: "abc", folder: "nb" });
    calls[1].settle(true);
    expect(await second).toBe("saved");
    expect(await third).toBe("saved");
    await vi.advanceTimersByTimeAsync(AUTO_SAVE_MS * 2);
    expect(calls).toHaveLength(2);
    expect(saver.snapshot().dirty).toBe(false);
  });

  it("a failed save keeps the text, says so, and a later save sends it", async () => {
    const { host, calls, messages } = fakeHost();
    const saver = storedPage(host);
    saver.update({ body: "precious words" });
    const outcome = saver.save(true);
    calls[0].settle(false, "File system error: No space left on device");
    expect(await outcome).toBe("failed");
    expect(saver.snapshot()).toMatchObject({ status: "error", dirty: true });
    expect(saver.current.body).toBe("precious words");
    expect(messages.at(-1)).toBe("File system error: No space left on device");
    const retry = saver.save(true);
    expect(messages.at(-1)).toBeNull();
    calls[1].settle(true);
    expect(await retry).toBe("saved");
    expect(calls[1].input.body).toBe("precious words");
  });

  it("a deletion waits for the save on its way and nothing is saved after it", async () => {
    const { host, calls } = fakeHost();
    const saver = storedPage(host);
    saver.update({ body: "x" });
    await vi.advanceTimersByTimeAsync(AUTO_SAVE_MS);
    saver.update({ body: "xy" });
    void saver.save(false);
    let ready = false;
    const deletion = saver.beginDelete().then(() => (ready = true));
    await flush();
    expect(ready).toBe(false);
    calls[0].settle(true);
    await deletion;
    saver.update({ body: "xyz" });
    await vi.advanceTimersByTimeAsync(AUTO_SAVE_MS * 2);
    expect(calls).toHaveLength(1);
  });

  it("sends the view state once per change of wrap, preview or tab, and not for a page with changes", async () => {
    const { host, viewStates, calls } = fakeHost();
    const saver = storedPage(host);
    saver.setCursor(7);
    saver.updateView({ wrap: false });
    saver.updateView({ wrap: false });
    saver.updateView({ wrap: true });
    expect(viewStates).toEqual([
      ["p1", false, false, "", 7],
      ["p1", true, false, "", 7],
    ]);
    saver.update({ body: "changed" });
    saver.updateView({ preview: true });
    expect(viewStates).toHaveLength(2);
    const saved = saver.save(true);
    calls[0].settle(true);
    await saved;
    expect(calls[0].input).toMatchObject({ preview: true, cursor: 7 });
    saver.updateView({ preview: true });
    expect(viewStates).toHaveLength(2);
  });

  it("the window-leaving flush sends unsaved text at once on a request that outlives the page", () => {
    const cases = [
      { autoSave: true, title: "Plan", sent: true },
      { autoSave: false, title: "Plan", sent: false },
      { autoSave: true, title: "  ", sent: false },
    ];
    for (const c of cases) {
      const { host, calls } = fakeHost(c.autoSave);
      const saver = storedPage(host);
      saver.update({ title: c.title, body: "last words" });
      saver.flush();
      expect(calls.length > 0, JSON.stringify(c)).toBe(c.sent);
      if (c.sent) expect(calls[0]).toMatchObject({ keepalive: true, input: { body: "last words" } });
    }
  });
});
