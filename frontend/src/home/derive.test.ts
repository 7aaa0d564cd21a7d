import { describe, expect, it } from "vitest";
import type { NoteSummary } from "../api";
import { baseList, deleteManyRequest, deleteOneRequest, groupsOf, indexLibrary, nextGrouping, tagChip, totalsOf, visibleList } from "./derive";
import { stripFilterChars, subjectSuggestions } from "./NotebookDialog";

const rec = (id: string, extra: Partial<NoteSummary> = {}): NoteSummary => ({
  id,
  title: id,
  kind: "",
  folder: "",
  subject: "",
  tags: [],
  favorite: false,
  updatedAt: "2024-01-01T00:00:00Z",
  ...extra,
});

const nb = rec("nb", { kind: "folder", subject: "Biology" });
const inNb = [1, 2, 3].map((i) => rec(`p${i}`, { folder: "nb", tags: i === 1 ? ["lab"] : [] }));
const loose = rec("loose", { subject: " Art ", tags: ["lab", "urgent"] });
const orphan = rec("orphan", { folder: "missing" });
const all = [nb, ...inNb, loose, orphan];
const index = indexLibrary(all);

describe("derived lists", () => {
  it("hides pages inside notebooks in the pages view unless searching", () => {
    expect(baseList(index, all, false, false).map((r) => r.id)).toEqual(["nb", "loose", "orphan"]);
    expect(baseList(index, [inNb[1]], false, true).map((r) => r.id)).toEqual(["p2"]);
  });

  it("shows the notebooks of matching pages in the notebooks view, each once", () => {
    expect(baseList(index, [inNb[0], inNb[2], nb], true, true).map((r) => r.id)).toEqual(["nb"]);
    expect(baseList(index, [loose, orphan], true, true)).toEqual([]);
  });

  it("weights notebooks by their pages in subject and tag groups, 'No subject' last", () => {
    const base = baseList(index, all, false, false);
    expect(index.pageCounts.get("nb")).toBe(3);
    expect(groupsOf(base, index.pageCounts, "subjects")).toEqual([
      { key: "Art", count: 1 },
      { key: "Biology", count: 3 },
      { key: "", count: 1 },
    ]);
    expect(groupsOf(base, index.pageCounts, "tags")).toEqual([
      { key: "lab", count: 1 },
      { key: "urgent", count: 1 },
      { key: "", count: 4 },
    ]);
    expect([index.allPages, index.allNotebooks]).toEqual([5, 1]);
    expect(totalsOf(base, index.pageCounts)).toEqual({ pages: 5, notebooks: 1 });
  });

  it("filters the visible list by the open group", () => {
    const base = baseList(index, all, false, false);
    expect(visibleList(base, "subjects", "Art", null).map((r) => r.id)).toEqual(["loose"]);
    expect(visibleList(base, "subjects", "", null).map((r) => r.id)).toEqual(["orphan"]);
    expect(visibleList(base, "tags", null, "").map((r) => r.id)).toEqual(["nb", "orphan"]);
    expect(visibleList(base, "tags", null, "Lab").map((r) => r.id)).toEqual([]);
    expect(visibleList(base, "notes", "Art", null)).toBe(base);
  });
});

describe("Home texts and rules", () => {
  it.each([
    ["notes", false, "subjects"],
    ["subjects", false, "tags"],
    ["subjects", true, "notes"],
    ["tags", false, "notes"],
  ] as const)("%s (notebooks %s) → %s", (mode, notebooks, next) => {
    expect(nextGrouping(mode, notebooks)).toBe(next);
  });

  it("builds the delete confirmations", () => {
    expect(deleteOneRequest(nb, 3)).toMatchObject({
      title: 'Delete notebook "nb"?',
      message: "Its 3 pages will be deleted too. You can restore it from the Recycle Bin (Settings → Storage).",
      confirmLabel: "Delete",
      danger: true,
    });
    expect(deleteOneRequest(rec("x", { title: "" }), 0)).toMatchObject({
      title: 'Delete "Untitled"?',
      message: "You can restore it from the Recycle Bin (Settings → Storage).",
    });
    expect(deleteOneRequest(nb, 1).message).toBe("Its 1 page will be deleted too. You can restore it from the Recycle Bin (Settings → Storage).");
    expect(deleteManyRequest(2, 1)).toMatchObject({
      title: "Delete 2 items?",
      message: "The 1 page inside the selected notebooks will be deleted too. You can restore them from the Recycle Bin (Settings → Storage).",
    });
    expect(deleteManyRequest(4, 0).message).toBe("You can restore them from the Recycle Bin (Settings → Storage).");
  });

  it("writes tag chips and strips filter characters from notebook names", () => {
    expect(tagChip("#urgent")).toBe("#urgent");
    expect(tagChip("$#x")).toBe("#x");
    expect(stripFilterChars("#Physics $1")).toBe("Physics 1");
  });

  it("suggests at most 8 subjects containing the text, never the exact one", () => {
    const subjects = ["Biology", "bio lab", "Art", ...Array.from({ length: 10 }, (_, i) => `Bio ${i}`)];
    expect(subjectSuggestions(subjects, " BIO ")).toHaveLength(8);
    expect(subjectSuggestions(["Art", "art history"], "art")).toEqual(["art history"]);
    expect(subjectSuggestions(["A", "B"], "")).toEqual(["A", "B"]);
  });
});
