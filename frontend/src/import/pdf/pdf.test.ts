// @vitest-environment node
import { beforeAll, describe, expect, test } from "vitest";
import { importPdfEditable } from "./pdf";
import { readPdfsInNode } from "./nodePdfJs";
import { fixture, recordingSaver } from "../testSupport";

beforeAll(() => {
  readPdfsInNode();
});

describe("editable PDF import", () => {
  test("a laid-out page: headings by size, joined hyphenation, a table, lists and paragraphs", async () => {
    const progress: Array<[number, number]> = [];
    const r = await importPdfEditable(fixture("layout.pdf"), recordingSaver().save, null, (page, total) => progress.push([page, total]));
    expect(r.body).toBe(
      [
        "# **Annual Orchard Survey**".replace(/\*\*/g, ""),
        "## Method and Scope",
        "Surveyors walked every row of the orchard and counted the trees, noting the varieties and the condition of each one. The work took three weeks in total and Jean- Pierre led the northern team through the steep terraces near the old mill.",
        "| **Variety** | **Trees** | **Healthy** |\n| --- | --- | --- |\n| Bramley | 214 | 190 |\n| Cox | 167 | 151 |\n| Egremont Russet | 88 | 80 |",
        "1. Prune the damaged branches before spring.",
        "a) This line starts with a letter and stays a paragraph.",
        "- Replace the broken stakes in the lower field.",
        "A line set slightly larger stays part of the text.",
      ].join("\n\n"),
    );
    expect(r).toMatchObject({ pages: 1, ocrPages: 0, warnings: [] });
    expect(progress).toEqual([[1, 1]]);
  });

  test("a PDF of blank pages gives an empty body with the warning and saves nothing", async () => {
    const saver = recordingSaver();
    let asked = 0;
    const r = await importPdfEditable(fixture("blank.pdf"), saver.save, async () => (asked++, []));
    expect(r).toEqual({ body: "", pages: 2, ocrPages: 0, warnings: ["No text or images could be read from this PDF."] });
    expect(saver.saved).toEqual([]);
    expect(asked).toBe(0);
  });

  test("imports at the same time and after a broken file share the parsing worker and all read their own file", async () => {
    const layout = fixture("layout.pdf");
    const read = (bytes: Uint8Array) => importPdfEditable(bytes, recordingSaver().save, null);
    const [a, broken, b] = await Promise.allSettled([read(layout), read(layout.slice(0, 300)), read(fixture("blank.pdf"))]);
    expect(broken.status).toBe("rejected");
    expect(a.status === "fulfilled" && a.value.body).toContain("| Bramley | 214 | 190 |");
    expect(b.status === "fulfilled" && b.value.pages).toBe(2);
    expect((await read(layout)).body).toContain("## Method and Scope");
  });

  test.each([
    ["truncated", () => fixture("layout.pdf").slice(0, 300)],
    ["not a PDF", () => new TextEncoder().encode("hello, this is plain text")],
    ["empty", () => new Uint8Array()],
  ])("a %s file fails with the reader's message", async (_name, bytes) => {
    await expect(importPdfEditable(bytes(), recordingSaver().save, null)).rejects.toThrow(/\S/);
  });
});
