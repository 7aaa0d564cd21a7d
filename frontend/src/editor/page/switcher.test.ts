import { describe, expect, it } from "vitest";
import type { NoteSummary } from "../../api";
import { outgoingLinkIds } from "./links";
import { MAX_ROWS, cachedSwitcherRows, matchText, switcherRows } from "./switcher";

const note = (id: string, title: string, updatedAt: string, extra: Partial<NoteSummary> = {}): NoteSummary => ({ id, title, tags: [], updatedAt, ...extra });

describe("matchText", () => {
  it.each([
    ["", "Anything", []],
    ["plan", "Project Plan", [8, 9, 10, 11]],
    ["PLAN", "project plan", [8, 9, 10, 11]],
    ["ppn", "Project Plan", [0, 8, 11]],
    ["p p", "Project Plan", [0, 8]],
    ["nalp", "Project Plan", null],
    ["plan!", "Project Plan", null],
  ])("%j in %j", (query, title, marks) => {
    expect(matchText(query, title)).toEqual(marks);
  });
});

describe("switcherRows", () => {
  const all = [
    note("nb1", "Travel", "2026-01-05T00:00:00Z", { kind: "folder" }),
    note("nb2", "Recipes", "2026-01-01T00:00:00Z", { kind: "folder" }),
    note("t1", "Packing list", "2026-01-02T00:00:00Z", { folder: "nb1" }),
    note("t2", "Hotels", "2026-01-03T00:00:00Z", { folder: "nb1" }),
    note("r1", "Soup", "2026-01-04T00:00:00Z", { folder: "nb2" }),
    note("p1", "Old page", "2026-01-01T00:00:00Z"),
    note("p2", "New page", "2026-01-06T00:00:00Z"),
    note("p3", "Middle page", "2026-01-03T00:00:00Z"),
    note("orphan", "Lost", "2026-01-09T00:00:00Z", { folder: "gone" }),
  ];

  it("ranks current, recent, this notebook, pages, notebooks, notebook pages and leaves the open notebook out", () => {
    const rows = switcherRows(all, "", { currentId: "t2", folderId: "nb1", recent: ["t2", "p1", "r1"] });
    expect(rows.map((r) => [r.item.id, r.section])).toEqual([
      ["t2", "Recently opened"],
      ["p1", "Recently opened"],
      ["r1", "Recently opened"],
      ["t1", "In this notebook"],
      ["orphan", "Pages"],
      ["p2", "Pages"],
      ["p3", "Pages"],
      ["nb2", "Notebooks"],
    ]);
    expect(rows[0].current).toBe(true);
    expect(rows.find((r) => r.item.id === "orphan")?.kind).toBe("page");
  });

  it("matches a notebook page through its notebook's title, splitting the marks", () => {
    const rows = switcherRows(all, "recsoup", { currentId: null, folderId: null, recent: [] });
    expect(rows).toHaveLength(1);
    expect(rows[0]).toMatchObject({ kind: "notebookPage", notebookTitle: "Recipes", notebookMarks: [0, 1, 2, 6], marks: [1, 2, 3] });
    expect(switcherRows(all, "travel hot", { currentId: null, folderId: null, recent: [] }).map((r) => r.item.id)).toEqual(["t2"]);
  });

  it("orders by update time newest first within a rank, and keeps the last answer only while list and context stay", () => {
    const list = [note("a", "A", "2026-01-01T00:00:09Z"), note("b", "B", "2026-01-01T00:00:10Z"), note("c", "C", "2025-12-31T23:59:59Z")];
    const first = cachedSwitcherRows(list, "", { currentId: null, folderId: null, recent: [] });
    expect(first.map((r) => r.item.id)).toEqual(["b", "a", "c"]);
    expect(cachedSwitcherRows(list, "", { currentId: null, folderId: null, recent: [] })).toBe(first);
    expect(cachedSwitcherRows(list, "", { currentId: null, folderId: null, recent: ["c"] }).map((r) => r.item.id)).toEqual(["c", "b", "a"]);
    expect(cachedSwitcherRows([...list], "a", { currentId: null, folderId: null, recent: [] }).map((r) => r.item.id)).toEqual(["a"]);
  });

  it("keeps at most the first rows", () => {
    const many = Array.from({ length: MAX_ROWS + 20 }, (_, i) => note(`n${i}`, `Note ${i}`, `2026-01-01T00:00:${String(i % 60).padStart(2, "0")}Z`));
    expect(switcherRows(many, "note", { currentId: null, folderId: null, recent: [] })).toHaveLength(MAX_ROWS);
  });
});

describe("outgoingLinkIds", () => {
  it("lists linked pages once, in order, decoded, without the page itself", () => {
    const body = "See [A](quillnest://aaa) and [self](quillnest://me), [A again](QUILLNEST://aaa)\n[B](quillnest://b%2Db) [bad](quillnest://has space) [web](https://x.y)";
    expect(outgoingLinkIds(body, "me")).toEqual(["aaa", "b-b"]);
    expect(outgoingLinkIds("", null)).toEqual([]);
  });
});
