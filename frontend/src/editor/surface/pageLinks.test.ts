import { describe, expect, it } from "vitest";
import { classifyTargets, matchText, suggestTargets } from "./pageLinks";
import type { NoteSummary } from "../../api/types";

const note = (id: string, title: string, updatedAt: string, extra: Partial<NoteSummary> = {}): NoteSummary => ({ id, title, tags: [], updatedAt, ...extra });

describe("page-link suggestions", () => {
  it.each([
    ["cell", "Cell biology", [0, 1, 2, 3]],
    ["cb", "Cell biology", [0, 5]],
    ["c b", "Cell biology", [0, 5]],
    ["bc", "Cell biology", null],
    ["", "Anything", []],
  ])("%j against %j marks %j", (q, t, marks) => expect(matchText(q, t)).toEqual(marks));

  const notes = [
    note("nb", "Biology", "2026-01-05", { kind: "folder" }),
    note("p1", "Cells", "2026-01-01"),
    note("p2", "Cell walls", "2026-01-03"),
    note("np", "Mitosis", "2026-01-09", { folder: "nb" }),
    note("orphan", "Lost cell", "2026-01-02", { folder: "gone" }),
    note("open", "Cell diary", "2026-01-10"),
  ];

  it("orders recent, pages, notebooks, notebook pages, newest first, without the open page", () => {
    const targets = classifyTargets(notes);
    expect(targets.find((t) => t.id === "orphan")!.kind).toBe("page");
    const ids = suggestTargets(targets, "", "open", ["np"]).map((s) => s.target.id);
    expect(ids).toEqual(["np", "p2", "orphan", "p1", "nb"]);
  });

  it("matches a notebook page by its notebook's title and its own", () => {
    const s = suggestTargets(classifyTargets(notes), "bio mito", null);
    expect(s.map((x) => x.target.id)).toEqual(["np"]);
    expect(s[0].marks.length).toBeGreaterThan(0);
  });
});
