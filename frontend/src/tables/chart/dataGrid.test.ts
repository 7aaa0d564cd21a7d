import { expect, test } from "vitest";
import { addRow, addSeries, dataFromRows, deleteRow, deleteSeries, invalidCells, isGridPaste, pasteInto, rowsFromData } from "./dataGrid";

test("empty data starts as one item of one series; data goes round the grid", () => {
  expect(rowsFromData({ labels: [], series: [] })).toEqual([["", "Series 1"], ["Item 1", "0"]]);
  const data = { labels: ["Q1", "Q2"], series: [{ name: "A", values: [1, 2.5] }, { name: "B", values: [3, 4] }] };
  expect(dataFromRows(rowsFromData(data))).toEqual(data);
});

test("cells that are neither blank nor numbers are marked; blanks count as 0", () => {
  const rows = [["", "A", "B"], ["x", "1,200", "lots"], ["y", "", "-2"]];
  expect([...invalidCells(rows)]).toEqual(["1,2"]);
  expect(dataFromRows(rows).series.map((s) => s.values)).toEqual([[1200, 0], [0, -2]]);
});

test("rows and series are added with default names and zeros, and at least one of each is kept", () => {
  let rows = addSeries(addRow([["", "Series 1"], ["Item 1", "5"]]));
  expect(rows).toEqual([["", "Series 1", "Series 2"], ["Item 1", "5", "0"], ["Item 2", "0", "0"]]);
  rows = deleteSeries(deleteRow(rows, 1), 1);
  expect(rows).toEqual([["", "Series 2"], ["Item 2", "0"]]);
  expect(deleteSeries(deleteRow(rows, 1), 1)).toEqual(rows);
});

test("pasting lines of tab- or comma-separated fields fills from the cell and grows the grid", () => {
  expect(isGridPaste("12")).toBe(false);
  expect(isGridPaste("12\n")).toBe(false);
  expect(isGridPaste("1\t2")).toBe(true);
  const rows = pasteInto([["", "Series 1"], ["Item 1", "0"]], 1, 1, "1\t2\t3\r\n4\t5\t6\r\n");
  expect(rows).toEqual([["", "Series 1", "Series 2", "Series 3"], ["Item 1", "1", "2", "3"], ["Item 2", "4", "5", "6"]]);
  expect(pasteInto(rows, 0, 0, "Name,Sales")[0]).toEqual(["Name", "Sales", "Series 2", "Series 3"]);
});
