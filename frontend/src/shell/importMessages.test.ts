import { expect, test } from "vitest";
import { docImportedNotice, importFailedNotice, nothingReadNotice, pdfImportedNotice } from "./importMessages";

test.each([
  [nothingReadNotice("a.pdf", []), 'Nothing could be read from "a.pdf".'],
  [nothingReadNotice("a.pdf", ["No text or images could be read from this PDF.", "x"]), "No text or images could be read from this PDF."],
  [pdfImportedNotice(1, "Scan", 0, []), 'Imported 1 page into "Scan"'],
  [pdfImportedNotice(3, "Scan", 1, []), 'Imported 3 pages into "Scan" (1 scanned page read with OCR)'],
  [pdfImportedNotice(3, "Scan", 2, ["W1.", "W2."]), 'Imported 3 pages into "Scan" (2 scanned pages read with OCR) — W1. W2.'],
  [docImportedNotice("b.doc", "b", []), 'Imported "b.doc" into "b"'],
  [docImportedNotice("b.doc", "b", ["Older files.", "More."]), 'Imported "b.doc" into "b" — Older files. More.'],
  [importFailedNotice(new Error("bad zip")), "Import failed: bad zip"],
  [importFailedNotice("plain"), "Import failed: plain"],
])("%s", (actual, expected) => {
  expect(actual).toBe(expected);
});
