import { describe, expect, it } from "vitest";
import { recordTexts, reuseRecords } from "./recordReuse";
import type { NoteSummary } from "./types";

const rec = (id: string, title: string, extra: Partial<NoteSummary> = {}): NoteSummary => ({ id, title, tags: [], updatedAt: "2026-01-01T00:00:00Z", ...extra });
/** A list as the host writes it: compact JSON. */
const written = (records: NoteSummary[]) => JSON.stringify(records);

describe("recordTexts", () => {
  it.each([
    ["[]", []],
    ['[{"id":"a","t":1}]', ['"id":"a","t":1']],
    ['[{"id":"a","t":"},{\\"id\\":\\"x"},{"id":"b","t":2}]', ['"id":"a","t":"},{\\"id\\":\\"x"', '"id":"b","t":2']],
  ])("cuts %s into its records", (text, texts) => {
    expect(recordTexts(text)).toEqual(texts);
  });

  it.each(["", "null", '[ {"id":"a"} ]', '[{"title":"a","id":"b"}]', '{"id":"a"}'])("refuses a text not written as the host writes lists: %s", (text) => {
    expect(recordTexts(text)).toBeNull();
  });
});

describe("reuseRecords", () => {
  const list = [rec("n1", "alpha", { tags: ["x"] }), rec("n2", 'quote " and },{"id":"n3"', { folder: "n3" }), rec("n3", "gamma", { kind: "folder" })];
  const listText = written(list);

  it("takes the list's own objects, in the answer's order", () => {
    const found = reuseRecords(written([list[2], list[0], list[1]]), list, () => listText);
    expect(found).toEqual([list[2], list[0], list[1]]);
    expect(found![0]).toBe(list[2]);
    expect(found![2]).toBe(list[1]);
    expect(reuseRecords("[]", list, () => listText)).toEqual([]);
  });

  it.each([
    ["a record that changed since the list", written([list[0], { ...list[2], title: "gamma 2" }])],
    ["a record the list does not have", written([rec("n4", "new")])],
    ["an answer written another way", JSON.stringify([list[0]], null, 1)],
  ])("gives null for %s, so the answer is parsed", (_case, answer) => {
    expect(reuseRecords(answer, list, () => listText)).toBeNull();
  });

  it("gives null when the list's text is not the text of those records", () => {
    const other = [...list];
    expect(reuseRecords(written([list[0]]), other, () => written(list.slice(1)))).toBeNull();
    const spaced = [...list];
    expect(reuseRecords(written([list[0]]), spaced, () => JSON.stringify(list, null, 1))).toBeNull();
  });
});
