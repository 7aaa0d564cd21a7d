// @vitest-environment node
// Fidelity: the share of the words that pandoc, LibreOffice's text export or pdftotext read
// from each fixture (kept under fixtures/reference) that the imported body also holds.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { beforeAll, expect, test } from "vitest";
import { importDocument } from "./index";
import { importPdfEditable } from "./pdf/pdf";
import { readPdfsInNode } from "./pdf/nodePdfJs";
import { fileOf, fixture, recordingSaver } from "./testSupport";

beforeAll(() => {
  readPdfsInNode();
});

function words(text: string): Map<string, number> {
  const counts = new Map<string, number>();
  for (const w of text.normalize("NFKC").toLowerCase().match(/[\p{L}\p{N}]+/gu) ?? []) counts.set(w, (counts.get(w) ?? 0) + 1);
  return counts;
}

/** The share of the reference's words (with their counts) found in the body. */
export function fidelity(reference: string, body: string): { share: number; total: number } {
  const ref = words(reference);
  const got = words(body);
  let total = 0;
  let found = 0;
  for (const [w, n] of ref) {
    total += n;
    found += Math.min(n, got.get(w) ?? 0);
  }
  return { share: total ? found / total : 1, total };
}

const reference = (name: string) => readFileSync(fileURLToPath(new URL(`./fixtures/reference/${name}.txt`, import.meta.url)), "utf8");

test("the measure counts each word as often as the reference has it", () => {
  expect(fidelity("the cat and the hat", "The **cat** and a hat")).toEqual({ share: 0.8, total: 5 });
  expect(fidelity("", "anything").share).toBe(1);
});

test.each([
  ["report.docx", 0.98],
  ["report.doc", 0.98],
  ["report-rtf.doc", 0.98],
  ["essay.docx", 0.98],
  ["slides.pptx", 0.98],
  ["slides.ppt", 0.98],
  ["sheet.xlsx", 0.98],
])("document %s keeps at least %s of the words", async (name, target) => {
  const { body } = await importDocument(fileOf(name, fixture(name)), recordingSaver().save);
  const { share, total } = fidelity(reference(name), body);
  console.log(`fidelity ${name}: ${(share * 100).toFixed(1)}% of ${total} words`);
  expect(share).toBeGreaterThanOrEqual(target);
});

test.each([
  ["layout.pdf", 0.97],
  ["essay.pdf", 0.97],
])("text PDF %s keeps at least %s of the words", async (name, target) => {
  const { body } = await importPdfEditable(fixture(name), recordingSaver().save, null);
  const { share, total } = fidelity(reference(name), body);
  console.log(`fidelity ${name}: ${(share * 100).toFixed(1)}% of ${total} words`);
  expect(share).toBeGreaterThanOrEqual(target);
}, 30_000);
