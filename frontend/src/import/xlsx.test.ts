// @vitest-environment node
import JSZip from "jszip";
import { describe, expect, test } from "vitest";
import { isDateFormat, MAX_ROWS, serialToDate, importXlsx } from "./xlsx";
import { fixture } from "./testSupport";

async function workbook(sheetXml: string): Promise<Uint8Array> {
  const zip = new JSZip();
  zip.file("xl/workbook.xml", '<workbook xmlns:r="r"><sheets><sheet name="Only" r:id="rId1"/></sheets></workbook>');
  zip.file("xl/_rels/workbook.xml.rels", '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>');
  zip.file("xl/worksheets/sheet1.xml", `<worksheet><sheetData>${sheetXml}</sheetData></worksheet>`);
  return zip.generateAsync({ type: "uint8array" });
}

describe("Excel workbooks", () => {
  test("dates, times, booleans, errors, inline and rich strings; empty rows and columns dropped; sheet names as headings", async () => {
    const r = await importXlsx(fixture("dates.xlsx"));
    expect(r.body).toBe(
      "## Visits & Times\n\n| Visitor | Date | Arrival | Ratio |\n| --- | --- | --- | --- |\n| Ada Lovelace | 2024-01-01 | 12:00 | 0.123456789012346 |\n| Grace \\| Hopper | 2024-01-01 18:00 | TRUE | #DIV/0! |",
    );
    expect(r.warnings).toEqual([]);
  });

  test.each([
    ["yyyy-mm-dd", true],
    ["h:mm AM/PM", true],
    ['"day"\\ 0.00', false],
    ["[Red]0.00", false],
    ["0.00_);(0.00)", false],
    ["General", false],
    ["#,##0 \\s", false],
  ])("format %j is a date: %s", (code, expected) => {
    expect(isDateFormat(code)).toBe(expected);
  });

  test.each([
    [45292, "2024-01-01"],
    [0.5, "12:00"],
    [25569.25, "1970-01-01 06:00"],
  ])("serial %s reads as %s", (serial, text) => {
    expect(serialToDate(serial)).toBe(text);
  });

  test("rows stop at the limit with a warning; columns from 200 on are ignored; positions without references follow on", async () => {
    let rows = "";
    for (let i = 1; i <= MAX_ROWS + 3; i++) rows += `<row r="${i}"><c t="inlineStr"><is><t>r${i}</t></is></c><c><v>7</v></c><c r="GR${i}"/><c r="GS${i}"><v>1</v></c><c><v>2</v></c></row>`;
    const r = await importXlsx(await workbook(rows));
    const lines = r.body.split("\n");
    expect(lines.length).toBe(MAX_ROWS + 1);
    expect(lines[0]).toBe("| r1 | 7 |");
    expect(lines.at(-1)).toBe(`| r${MAX_ROWS} | 7 |`);
    expect(r.warnings).toEqual(["Only the first 5000 rows of a sheet are imported."]);
  });

  test("a workbook without cells warns; one without its main part fails", async () => {
    expect(await importXlsx(await workbook(""))).toEqual({ body: "", warnings: ["The workbook has no cell data."] });
    const zip = new JSZip();
    zip.file("x.xml", "<x/>");
    await expect(importXlsx(await zip.generateAsync({ type: "uint8array" }))).rejects.toThrow("This file isn't an Excel workbook (xl/workbook.xml is missing).");
  });

  test("a workbook saved by LibreOffice reads as its table", async () => {
    expect((await importXlsx(fixture("sheet.xlsx"))).body).toBe(
      "| Region | Orders | Revenue | Manager |\n| --- | --- | --- | --- |\n| North | 120 | 4500.5 | Alice Moreau |\n| South | 98 | 3921.25 | Bruno Keller |\n| East | 143 | 5210 | Chiara Rossi |\n| West | 77 | 2875.75 | Dmitri Volkov |",
    );
  });
});
