// @vitest-environment node
import { describe, expect, test } from "vitest";
import { importDocument } from "./index";
import { fileOf, fixture, recordingSaver } from "./testSupport";

const run = (name: string, bytes: Uint8Array | string) => importDocument(fileOf(name, bytes), recordingSaver().save);

describe("choosing the reader", () => {
  test.each([
    ["report.pdf", '".pdf" files can\'t be imported.'],
    ["noext", '"." files can\'t be imported.'],
    ["picture.PNG", '".png" files can\'t be imported.'],
  ])("%s is refused", async (name, message) => {
    await expect(run(name, "x")).rejects.toThrow(message);
  });

  test("the extension is read in any case", async () => {
    expect((await run("Table.TSV", "a\tb\n1\t2")).body).toBe("| a | b |\n| --- | --- |\n| 1 | 2 |");
  });
});

describe("files named .xls", () => {
  test("an HTML page: each table with content becomes a pipe table", async () => {
    const html = "<html><body><table><tr><th>Name<th>Score</tr><tr><td>Ada &amp; Bo</td><td>9<br>10</td></tr></table><table><tr><td> </td></tr></table></body></html>";
    expect(await run("export.xls", html)).toEqual({ body: "| Name | Score |\n| --- | --- |\n| Ada & Bo | 9<br>10 |", warnings: [] });
  });

  test("an HTML page without a usable table warns", async () => {
    expect(await run("empty.xls", "<table><tr><td></td></tr></table>")).toEqual({ body: "", warnings: ["No table was found in this file."] });
  });

  test("tab-separated text, a zip workbook and a binary workbook", async () => {
    expect((await run("tabs.xls", "x\ty\n1\t2\n")).body).toBe("| x | y |\n| --- | --- |\n| 1 | 2 |");
    expect((await run("renamed.xls", fixture("dates.xlsx"))).body).toContain("| Ada Lovelace | 2024-01-01 | 12:00 |");
    await expect(run("sheet.xls", fixture("sheet.xls"))).rejects.toThrow(
      "Old binary .xls files can't be read — in Excel use File → Save As → Excel Workbook (.xlsx) or CSV, then import that.",
    );
  });
});

test("a PowerPoint file without its document stream, and a Word binary without its main stream", async () => {
  await expect(run("wrong.ppt", fixture("report.doc"))).rejects.toThrow("This file isn't a PowerPoint presentation.");
  await expect(run("wrong.doc", fixture("slides.ppt"))).rejects.toThrow("This file isn't a Word document.");
  await expect(run("wrong.pptx", fixture("report.docx"))).rejects.toThrow("This file isn't a PowerPoint presentation (ppt/presentation.xml is missing).");
});
