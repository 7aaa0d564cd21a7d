// Importing files from Home in Chromium against the host's browser mode: the Import button,
// the PDF dialog, the new page written to disk with its pictures, OCR of a scanned page.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { missingPrerequisite, openApp, pageInput, ROOT, saveNote, screenshotDir } from "./support/harness.mjs";

const missing = await missingPrerequisite();
if (missing) throw new Error(`end-to-end tests cannot run: ${missing}`);

const FIXTURES = join(ROOT, "frontend/src/import/fixtures");

/** Every note file under the data folder: path and text. */
function noteFiles(home) {
  const out = [];
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const full = join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (entry.name.endsWith(".md")) out.push({ path: full, text: readFileSync(full, "utf8") });
    }
  };
  walk(join(home, "Documents/Quillnest"));
  return out;
}

/** The file an asset path of a body points at, under the notes folder. */
function assetFile(home, rel) {
  const root = join(home, "Documents/Quillnest");
  for (const base of [root, join(root, "notes")]) if (existsSync(join(base, rel))) return join(base, rel);
  return null;
}

/** The share of the reference's words (with their counts) that the text also holds. */
function wordShare(reference, text) {
  const count = (t) => {
    const m = new Map();
    for (const w of t.normalize("NFKC").toLowerCase().match(/[\p{L}\p{N}]+/gu) ?? []) m.set(w, (m.get(w) ?? 0) + 1);
    return m;
  };
  const ref = count(reference);
  const got = count(text);
  let total = 0;
  let found = 0;
  for (const [w, n] of ref) {
    total += n;
    found += Math.min(n, got.get(w) ?? 0);
  }
  return found / total;
}

async function importFile(page, name) {
  await page.getByTestId("import-input").setInputFiles(join(FIXTURES, name));
}

async function noticeText(page) {
  const notice = page.locator('[role="status"]', { hasText: /^(Imported|Import failed|Nothing|No )/ });
  await notice.waitFor({ timeout: 60_000 });
  return notice.innerText();
}

describe("Import from Home", () => {
  it("a Word document and a workbook become new pages, their pictures saved under doc-images", async () => {
    const app = await openApp();
    try {
      const { page, home } = app;
      await page.getByTestId("import-button").waitFor();
      await importFile(page, "report.docx");
      assert.equal(await noticeText(page), 'Imported "report.docx" into "report"');
      const report = noteFiles(home).find((n) => n.text.includes("Quarterly Garden Report"));
      assert.ok(report, "the imported page is on disk");
      assert.match(report.text, /^title: "?report"?$/m);
      assert.match(report.text, /\| Tomatoes \| 142 \| 6 \|/);
      const picture = /!\[\]\((assets\/doc-images\/[^ )]+\.png) "100"\)/.exec(report.text);
      assert.ok(picture, "the picture is referenced with its width");
      const stored = assetFile(home, picture[1]);
      assert.ok(stored, "the picture file exists");
      assert.deepEqual(readFileSync(stored), readFileSync(join(FIXTURES, "picture.png")));

      await page.locator('[role="status"]').first().waitFor({ state: "detached", timeout: 10_000 }).catch(() => {});
      await importFile(page, "dates.xlsx");
      assert.equal(await noticeText(page), 'Imported "dates.xlsx" into "dates"');
      const sheet = noteFiles(home).find((n) => n.text.includes("Visits & Times"));
      assert.ok(sheet);
      assert.match(sheet.text, /\| Ada Lovelace \| 2024-01-01 \| 12:00 \|/);
      await page.locator('[data-testid="card-title"]', { hasText: "dates" }).waitFor();
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("a PDF through the dialog: editable text with its picture cut out, and a scanned page read by OCR", async () => {
    const app = await openApp();
    try {
      const { page, home } = app;
      await page.getByTestId("import-button").waitFor();
      await importFile(page, "report.pdf");
      const dialog = page.getByRole("dialog", { name: "Import PDF" });
      await dialog.waitFor();
      assert.match(await dialog.innerText(), /report\.pdf/);
      await page.screenshot({ path: join(screenshotDir(), "import-pdf-dialog.png") });
      await dialog.getByRole("button", { name: /Editable document/ }).click();
      assert.equal(await noticeText(page), 'Imported 1 page into "report"');
      const report = noteFiles(home).find((n) => n.text.includes("Harvest Figures"));
      assert.ok(report);
      assert.match(report.text, /## Planting Plan|Planting Plan/);
      const share = wordShare(readFileSync(join(FIXTURES, "reference/report.pdf.txt"), "utf8"), report.text.replace(/^---\n[\s\S]*?\n---\n/, ""));
      console.log(`fidelity report.pdf (in Chromium): ${(share * 100).toFixed(1)}%`);
      assert.ok(share >= 0.97, `word share ${share}`);
      const picture = /!\[\]\((assets\/pdf-images\/[^ )]+\.png) "(\d+)"\)/.exec(report.text);
      assert.ok(picture, "the picture region is saved and referenced");
      assert.ok(assetFile(home, picture[1]));

      await page.locator('[role="status"]').first().waitFor({ state: "detached", timeout: 10_000 }).catch(() => {});
      await importFile(page, "scanned.pdf");
      await page.getByRole("dialog", { name: "Import PDF" }).getByRole("button", { name: /Editable document/ }).click();
      const progress = page.getByTestId("import-progress");
      await progress.waitFor();
      assert.match(await progress.innerText(), /^Reading "scanned\.pdf"/);
      await page.screenshot({ path: join(screenshotDir(), "import-progress.png") });
      assert.equal(await noticeText(page), 'Imported 2 pages into "scanned" (1 scanned page read with OCR)');
      await progress.waitFor({ state: "detached" });
      const scanned = noteFiles(home).find((n) => n.text.includes("harbour delivery schedule"));
      assert.ok(scanned);
      assert.match(scanned.text, /Invoice Number 4417/);
      assert.match(scanned.text, /\n---\n/);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("pages as images: one saved picture per page; Escape closes the dialog without importing", async () => {
    const app = await openApp();
    try {
      const { page, home } = app;
      await page.getByTestId("import-button").waitFor();
      await importFile(page, "layout.pdf");
      await page.getByRole("dialog", { name: "Import PDF" }).waitFor();
      await page.keyboard.press("Escape");
      await page.getByRole("dialog", { name: "Import PDF" }).waitFor({ state: "detached" });
      await importFile(page, "layout.pdf");
      await page.getByRole("dialog", { name: "Import PDF" }).getByRole("button", { name: /Pages as images/ }).click();
      assert.equal(await noticeText(page), 'Imported 1 page into "layout"');
      const notes = noteFiles(home);
      assert.equal(notes.length, 1);
      const picture = /!\[\]\((assets\/pdf-pages\/[^ )]+\.png)\)/.exec(notes[0].text);
      assert.ok(picture);
      const png = readFileSync(assetFile(home, picture[1]));
      assert.equal(png.readUInt32BE(16), 1224, "rendered at twice the page width");
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("a file that fails shows the failure and creates no page; the header looks right in both schemes", async () => {
    const app = await openApp();
    try {
      const { page, home } = app;
      await page.getByTestId("import-button").waitFor();
      await importFile(page, "sheet.xls");
      assert.match(await noticeText(page), /^Import failed: Old binary \.xls files can't be read/);
      assert.equal(noteFiles(home).length, 0);
      await page.screenshot({ path: join(screenshotDir(), "import-home-light.png") });
      await page.emulateMedia({ colorScheme: "dark" });
      await page.screenshot({ path: join(screenshotDir(), "import-home-dark.png") });
    } finally {
      await app.close();
    }
  });

  it("into the open page: a spreadsheet added at the end, a PDF through the page's dialog, then saved", async () => {
    let plan;
    const app = await openApp(async (env) => (plan = await saveNote(env, pageInput("Plan", { body: "First line" }))));
    try {
      const { page, home } = app;
      await page.locator('[data-testid="card-title"]', { hasText: "Plan" }).click();
      await page.getByTestId("page-import-button").waitFor();
      await page.waitForFunction(() => !document.querySelector('[data-testid="page-import-button"]')?.hasAttribute("disabled"));
      await page.getByTestId("page-import-input").setInputFiles(join(FIXTURES, "sheet.csv"));
      assert.equal(await noticeText(page), 'Imported "sheet.csv"');
      await page.getByTestId("page-import-input").setInputFiles(join(FIXTURES, "layout.pdf"));
      const dialog = page.getByRole("dialog", { name: "Import into page" });
      await dialog.waitFor();
      await dialog.getByRole("button", { name: /Editable document/ }).click();
      await page.locator('[role="status"]', { hasText: 'Imported 1 page from "layout.pdf"' }).waitFor({ timeout: 60_000 });
      await page.keyboard.press("Control+s");
      const file = join(home, "Documents/Quillnest/notes", `${plan.id}.md`);
      const deadline = Date.now() + 10_000;
      while (!readFileSync(file, "utf8").includes("Annual Orchard Survey") && Date.now() < deadline) await page.waitForTimeout(200);
      const text = readFileSync(file, "utf8");
      assert.match(text, /First line[\s\S]*\| Region \| Orders \| Revenue \| Manager \|[\s\S]*Annual Orchard Survey/);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });
});
