import { describe, expect, test } from "vitest";
import { editorWith } from "../../editor/surface/test/editorHarness";
import { documentTables, tableGrid } from "./tableAt";
import { CSV_COPIED, CSV_NO_CLIPBOARD, NOT_IN_TABLE, SORT_MERGED, SORT_TOO_FEW, TOTAL_MERGED, TOTAL_NO_DATA, TOTAL_NO_NUMBERS, appendAggregateRow, copyTableAsCsv, sortTable } from "./index";
import type { Editor } from "@tiptap/core";

function table(rows: string[][], cursor = "§"): string {
  const line = (r: string[]) => "| " + r.join(" | ") + " |";
  const [head, ...body] = rows;
  return [line(head.map((c, i) => (i === 0 ? cursor + c : c))), line(head.map(() => "---")), ...body.map(line)].join("\n");
}

const grid = (ed: Editor) => tableGrid(documentTables(ed.state.doc)[0].node);
const sort = (ed: Editor, desc: boolean) => sortTable(ed.state, ed.view.dispatch, desc);
const aggregate = (ed: Editor, kind: "total" | "average") => appendAggregateRow(ed.state, ed.view.dispatch, kind);

describe("sort", () => {
  test.each([
    [false, ["9", "10", "apple", ""]],
    [true, ["apple", "10", "9", ""]],
  ])("numbers before texts, empty cells last (descending %s)", (desc, want) => {
    const ed = editorWith(table([["§V", "N"], ["10", "a"], ["9", "b"], ["apple", "c"], ["", "d"]], ""));
    expect(sort(ed, desc)).toBeNull();
    expect(grid(ed).map((r) => r[0])).toEqual(["V", ...want]);
  });

  test("by the cursor's column, on computed values, dates between numbers and texts, equal rows in order", () => {
    const ed = editorWith(
      table([["Name", "§When"], ["b", "2024-03-01"], ["a", "=5-4"], ["c", "Item 10"], ["d", "item 9"], ["e", "2023-12-31"], ["f", "=1"], ["g", "Élan"]], ""),
    );
    expect(sort(ed, false)).toBeNull();
    expect(grid(ed).map((r) => r[0])).toEqual(["Name", "a", "f", "e", "b", "g", "d", "c"]);
    expect(grid(ed)[1][1]).toBe("=5-4");
  });

  test("a table without a header row sorts every row", () => {
    const ed = editorWith('<table><tr><td><p>§3</p></td></tr><tr><td><p>1</p></td></tr><tr><td><p>2</p></td></tr></table>');
    expect(sort(ed, false)).toBeNull();
    expect(grid(ed)).toEqual([["1"], ["2"], ["3"]]);
  });

  test.each([
    ["outside a table", "§Some text", NOT_IN_TABLE],
    ["one data row", table([["A"], ["1"]]), SORT_TOO_FEW],
    ["merged cells", '<table><tr><th><p>§A</p></th><th><p>B</p></th></tr><tr><td colspan="2"><p>1</p></td></tr><tr><td><p>2</p></td><td><p>3</p></td></tr></table>', SORT_MERGED],
  ])("refused %s", (_n, body, message) => {
    const ed = editorWith(body);
    const before = ed.state.doc;
    expect(sort(ed, false)).toBe(message);
    expect(ed.state.doc.eq(before)).toBe(true);
  });
});

describe("total and average rows", () => {
  test("sums each numeric column with its common currency and percent, labelled when the first cell is free", () => {
    const ed = editorWith(table([["Item", "Cost", "Share", "Mixed", "Note"], ["a", "$1,200", "10%", "$5", "x"], ["b", "$300", "15.5%", "€5", ""], ["c", "", "=2*2", "7", "y"]]));
    expect(aggregate(ed, "total")).toBeNull();
    expect(grid(ed).at(-1)).toEqual(["Total", "$1500", "29.5", "17", ""]);
  });

  test("averages with at most 4 decimals; a numeric first column keeps its value", () => {
    const ed = editorWith(table([["N", "V"], ["1", "1"], ["2", "1"], ["4", "2"]]));
    expect(aggregate(ed, "average")).toBeNull();
    expect(grid(ed).at(-1)).toEqual(["2.3333", "1.3333"]);
  });

  test.each([
    ["outside a table", "§Text", NOT_IN_TABLE],
    ["no data rows", table([["A", "B"]]), TOTAL_NO_DATA],
    ["no numbers", table([["A", "B"], ["x", "y"]]), TOTAL_NO_NUMBERS],
    ["merged cells", '<table><tr><td colspan="2"><p>§1</p></td></tr></table>', TOTAL_MERGED],
  ])("refused %s", (_n, body, message) => {
    expect(aggregate(editorWith(body), "total")).toBe(message);
  });
});

describe("copy as CSV", () => {
  test("the computed grid, quoting fields with commas, quotes or newlines", async () => {
    const ed = editorWith(table([["Name", "Note"], ['say "hi"', "a, b"], ["=1+1", "plain"]]));
    let copied = "";
    expect(await copyTableAsCsv(ed.state, async (t) => void (copied = t))).toBe(CSV_COPIED);
    expect(copied).toBe('Name,Note\n"say ""hi""","a, b"\n2,plain');
  });

  test("reports a clipboard that refuses, and a cursor outside tables", async () => {
    expect(await copyTableAsCsv(editorWith(table([["A"], ["1"]])).state, () => Promise.reject(new Error("denied")))).toBe(CSV_NO_CLIPBOARD);
    expect(await copyTableAsCsv(editorWith("§x").state, async () => {})).toBe(NOT_IN_TABLE);
  });
});
