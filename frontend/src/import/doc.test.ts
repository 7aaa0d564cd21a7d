// @vitest-environment node
import { describe, expect, test } from "vitest";
import { cleanWordText, importWordBinary, wordTextToBody } from "./doc";
import { wordBinary } from "./docTestFile";
import { importDocument } from "./index";
import { fileOf, fixture, recordingSaver } from "./testSupport";
import { rtfToText } from "./rtf";

const WARNING = "Older .doc files come in as text and tables only (no formatting or images).";

describe("Word binary documents", () => {
  test("pieces of UTF-16 and single-byte text are read in order and cut to the text length", () => {
    const doc = wordBinary([{ text: "Caf\u00e9 \u201cquotes\u201d\r" }, { text: "Price \x80 5\r", compressed: true }]);
    expect(importWordBinary(doc)).toEqual({ body: "Café “quotes”\nPrice € 5", warnings: [WARNING] });
  });

  test("field codes are dropped and their results kept, also when fields nest", () => {
    expect(cleanWordText("See \u0013 HYPERLINK \"x\" \u0014the \u0013 REF a \u0014site\u0015\u0015 now\u001E\u0001\u000Bnext\u000Cpage")).toBe("See the site now-\nnext\rpage");
  });

  test("cell and row marks rebuild a table between paragraphs", () => {
    const text = "Before\rA\u0007B\u0007\u0007one\rtwo\u0007x | y\u0007\u0007After\r";
    expect(wordTextToBody(text)).toBe("Before\n\n| A | B |\n| --- | --- |\n| one<br>two | x \\| y |\n\nAfter");
  });

  test.each([
    ["a Word 6 file", wordBinary([{ text: "x" }], { ident: 0xa5dc }), "This .doc file is in a format older than Word 97, which can't be imported."],
    ["an encrypted file", wordBinary([{ text: "x" }], { flags: 0x0100 }), "This .doc file is password-protected."],
    ["a missing table stream", wordBinary([{ text: "x" }], { tableName: null }), "This .doc file is damaged (its table stream is missing)."],
    ["a piece pointing past the end", wordBinary([{ text: "hello" }], { fcOverride: 0x3ffffff0 }), "This .doc file's text couldn't be located."],
  ])("%s fails with its message", (_name, bytes, message) => {
    expect(() => importWordBinary(bytes)).toThrow(message);
  });

  test("a document saved by LibreOffice keeps its paragraphs and table", async () => {
    const r = await importDocument(fileOf("report.doc", fixture("report.doc")), recordingSaver().save);
    expect(r.warnings).toEqual([WARNING]);
    expect(r.body).toContain("Quarterly Garden Report\nThe community garden had a remarkably productive season");
    expect(r.body).toContain("| Crop | Kilograms | Beds |\n| --- | --- | --- |\n| Tomatoes | 142 | 6 |\n| Beans | 38 | 3 |\n| Squash | 95 | 4 |");
  });

  test("a .doc that is really RTF or a zip package is read as what it is", async () => {
    const rtf = await importDocument(fileOf("report-rtf.doc", fixture("report-rtf.doc")), recordingSaver().save);
    expect(rtf.body).toContain("Next season we hope to add a greenhouse");
    expect(rtf.warnings).toEqual([WARNING]);
    const docx = await importDocument(fileOf("renamed.doc", fixture("report.docx")), recordingSaver().save);
    expect(docx.body).toContain("# Quarterly Garden Report");
  });
});

describe("RTF text", () => {
  test.each([
    ["{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}Hello\\par World}", "Hello\nWorld"],
    ["{\\rtf1 caf\\'e9 \\u8364? 5\\~\\{x\\}\\\\ a\\tab b\\cell c}", "café € 5 {x}\\ a\tb\tc"],
    ["{\\rtf1 neg \\u-3913?x\r\nline}", "neg \uF0B7xline"],
    ["{\\rtf1 {\\info{\\title Secret}}{\\header H}Body\\line next}", "Body\nnext"],
  ])("%j", (src, text) => {
    expect(rtfToText(new TextEncoder().encode(src))).toBe(text);
  });
});
