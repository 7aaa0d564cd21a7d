import { describe, expect, it } from "vitest";
import { daysLeft, daysLeftText, deleteForeverText, emptyBinText, nextSort, previewText, sortItems, typeLabel, type BinItem } from "./items";

describe("type labels", () => {
  it.each([
    [{ kind: "folder" }, "Notebook"],
    [{ kind: "" }, "Page"],
    [{}, "Page"],
    [{ kind: "asset", file: "/d/assets/x.GIF" }, "GIF"],
    [{ kind: "asset", file: "/d/assets/x.JPeg" }, "Image"],
    [{ kind: "asset", file: "/d/assets/a.b/x.opus" }, "Audio"],
    [{ kind: "asset", file: "/d/assets/x.mp4" }, "Video"],
    [{ kind: "asset", file: "/d/assets/noext" }, "Video"],
  ])("%o is %s", (item, label) => {
    expect(typeLabel({ id: "1", ...item })).toBe(label);
  });
});

describe("days left", () => {
  const now = Date.parse("2026-03-01T12:00:00Z");
  it.each([
    ["2026-03-01T15:00:00Z", 1, "1 day"],
    ["2026-03-01T11:00:00Z", 0, "today"],
    ["2026-03-31T12:00:00Z", 30, "30 days"],
    ["2026-03-03T12:00:01Z", 3, "3 days"],
    ["not a date", null, ""],
  ])("%s gives %s", (expires, days, text) => {
    expect(daysLeft(expires, now)).toBe(days);
    expect(daysLeftText(daysLeft(expires, now))).toBe(text);
  });
});

describe("sorting", () => {
  const items: BinItem[] = [
    { id: "a", title: "beta", size: 10, deletedAt: "2026-01-02T00:00:00Z" },
    { id: "b", title: "Älpha", size: 5, deletedAt: "2026-01-03T00:00:00Z" },
    { id: "c", title: "", size: 10, deletedAt: "2026-01-01T00:00:00Z" },
    { id: "d", title: "alpha", size: 10, deletedAt: "2026-01-04T00:00:00Z", kind: "folder" },
  ];
  const ids = (list: BinItem[]) => list.map((i) => i.id);

  it("descending is the exact reverse of ascending, ties included", () => {
    for (const key of ["name", "type", "date", "size", "expires"] as const) {
      expect(ids(sortItems(items, { key, ascending: false }))).toEqual(ids(sortItems(items, { key, ascending: true })).reverse());
    }
    expect(ids(sortItems(items, { key: "size", ascending: true }))).toEqual(["b", "a", "c", "d"]);
  });

  it("names compare ignoring case and accents, blank titles as Untitled", () => {
    const names = ids(sortItems(items, { key: "name", ascending: true }));
    expect(names.indexOf("c")).toBe(3);
    expect(names.slice(2)).toEqual(["a", "c"]);
  });

  it("starts on date descending; another column starts ascending only for Name and Type", () => {
    expect(ids(sortItems(items, { key: "date", ascending: false }))).toEqual(["d", "b", "a", "c"]);
    expect(nextSort({ key: "date", ascending: false }, "date")).toEqual({ key: "date", ascending: true });
    expect(nextSort({ key: "date", ascending: false }, "name")).toEqual({ key: "name", ascending: true });
    expect(nextSort({ key: "name", ascending: true }, "size")).toEqual({ key: "size", ascending: false });
  });
});

describe("confirmation texts", () => {
  it("asks about a notebook of three pages plus an image", () => {
    const text = deleteForeverText([
      { id: "n", kind: "folder", title: "Biology", pageCount: 3 },
      { id: "i", kind: "asset", title: "cell.png", file: "/a/cell.png" },
    ]);
    expect(text.title).toBe("Delete 2 items forever?");
    expect(text.message).toBe(
      "3 pages inside the notebooks will be deleted too. Pages that still use a deleted image or media file will show it as missing. This cannot be undone.",
    );
  });

  it("names a single item and speaks of one notebook", () => {
    expect(deleteForeverText([{ id: "n", kind: "folder", title: "", pageCount: 1 }])).toEqual({
      title: "Delete “Untitled” forever?",
      message: "1 page inside the notebook will be deleted too. This cannot be undone.",
    });
    expect(deleteForeverText([{ id: "p", title: "Plan" }]).message).toBe("This cannot be undone.");
  });

  it("counts the items to empty", () => {
    expect(emptyBinText(1).message).toBe("1 item will be deleted forever. This cannot be undone.");
    expect(emptyBinText(4).message).toBe("4 items will be deleted forever. This cannot be undone.");
  });
});

describe("preview text", () => {
  it("keeps the words of a page without its markup", () => {
    const body = "# Title\n\n![cell](assets/c.png) see [the notes](quillnest://x)\n\n\n\n<b>bold</b>&nbsp;a&emsp;b&#32;c&#9;d\n\n";
    expect(previewText(body)).toBe("# Title\n\n[image] see the notes\n\nbold a b c d");
    expect(previewText("  <p></p>\n ")).toBe("");
  });
});
