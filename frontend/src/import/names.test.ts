import { expect, test } from "vitest";
import { looksTabular } from "./delimited";
import { fileExtension, titleFromFileName, titleFromPdfName } from "./names";

test.each([
  ["Budget #2 $final.docx", "Budget 2 final"],
  ["  notes.md  ", "notes"],
  ["archive.tar.gz", "archive.tar"],
  ["README", "README"],
  ["#$.txt", "Imported document"],
  [".docx", "Imported document"],
  ["x".repeat(130) + ".doc", "x".repeat(120)],
])("document title of %j", (name, title) => {
  expect(titleFromFileName(name)).toBe(title);
});

test.each([
  ["Scan #4.PDF", "Scan 4"],
  ["report.pdf.pdf", "report.pdf"],
  ["$.pdf", "Imported PDF"],
  ["plain", "plain"],
])("PDF title of %j", (name, title) => {
  expect(titleFromPdfName(name)).toBe(title);
});

test.each([
  ["Report.DOCX", "docx"],
  ["a.b.Csv", "csv"],
  ["noext", ""],
  ["trailing.", ""],
])("extension of %j", (name, ext) => {
  expect(fileExtension(name)).toBe(ext);
});

test.each([
  ["a\tb\nc\td\n", true],
  ["\uFEFFa\tb\n\n  \nc\td", true],
  ["a\tb\tc\nd\te", false],
  ["a\tb", false],
  ["a b\nc d", false],
])("looksTabular(%j) is %s", (text, expected) => {
  expect(looksTabular(text)).toBe(expected);
});
