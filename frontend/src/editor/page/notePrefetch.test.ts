import { afterEach, describe, expect, it, vi } from "vitest";
import { prefetchNote, takeNote } from "./notePrefetch";

const { getNote } = vi.hoisted(() => {
  let asked = 0;
  return { getNote: vi.fn((id: string) => Promise.resolve({ id, asked: ++asked })) };
});
vi.mock("../../api", () => ({ getNote }));

afterEach(() => {
  getNote.mockClear();
  vi.useRealTimers();
});

describe("note prefetch", () => {
  it("hands the prefetched record to its page once, and asks afresh for another page or a stale one", async () => {
    prefetchNote("a");
    expect(await takeNote("a")).toEqual({ id: "a", asked: 1 });
    expect(await takeNote("a")).toEqual({ id: "a", asked: 2 });

    prefetchNote("a");
    expect(await takeNote("b")).toEqual({ id: "b", asked: 4 });

    vi.useFakeTimers();
    prefetchNote("c");
    vi.advanceTimersByTime(3001);
    expect(await takeNote("c")).toEqual({ id: "c", asked: 6 });
  });
});
