// Export from Home in Chromium against the host's browser mode: the Download submenu of a card
// and of the selection, notebooks expanded into their pages, files read back from Downloads.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { missingPrerequisite, openApp, pageInput, saveNote, screenshotDir } from "./support/harness.mjs";

const missing = await missingPrerequisite();
if (missing) throw new Error(`end-to-end tests cannot run: ${missing}`);

const downloads = (home) => readdirSync(join(home, "Downloads")).sort();
const card = (page, title) => page.locator('[data-testid="note-card"]', { hasText: title }).first();

/** Whether the pointer at the middle of `locator` would reach it (it is not cut off or covered). */
const reachable = (locator) => locator.evaluate((el) => {
  const box = el.getBoundingClientRect();
  return el.contains(document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2));
});

/** Downloads a card in a format through its menu, with the pointer or from the keyboard. */
async function download(page, title, label, { keys = false } = {}) {
  await card(page, title).hover();
  await card(page, title).locator("xpath=..").getByRole("button", { name: "More actions" }).click();
  const row = page.getByTestId("card-menu").getByRole("menuitem", { name: /Download/ });
  const format = page.getByTestId("download-menu").getByRole("menuitem", { name: new RegExp(label.replace(".", "\\.")) });
  if (keys) {
    await row.focus();
    await row.press("ArrowRight");
    for (let i = 0; i < 3 && !(await format.evaluate((el) => el === document.activeElement)); i++) await page.keyboard.press("ArrowDown");
    assert.ok(await format.evaluate((el) => el === document.activeElement), `${label} takes the focus`);
    await page.keyboard.press("Enter");
    return;
  }
  await row.hover();
  assert.ok(await reachable(format), `${label} of "${title}" is on screen where the pointer can reach it`);
  await format.click();
}

const notice = (page) => page.getByRole("status").filter({ hasText: /Saved|Export|Nothing/ });

describe("Export from Home", () => {
  it("writes a notebook's pages as Word files without active content, and a page as its own file", async () => {
    let loose;
    const app = await openApp(async (env) => {
      const nb = await saveNote(env, { ...pageInput("Course"), kind: "folder" });
      await saveNote(env, pageInput("Week 1", { folder: nb.id, body: "Intro **bold**\n\n<img src=\"x\" onerror=\"alert(1)\"><script>alert(2)</script>\n\n[bad](javascript:alert(3))" }));
      await saveNote(env, pageInput("Week 2", { folder: nb.id, body: "```diagram\n{}\n```" }));
      await saveNote(env, { ...pageInput("Empty book"), kind: "folder" });
      loose = await saveNote(env, pageInput("Loose page", { body: "Just text", tags: ["a"] }));
    });
    try {
      const { page } = app;
      await page.waitForSelector('[data-testid="note-card"]');
      await download(page, "Course", ".doc");
      await notice(page).filter({ hasText: "Saved 2 .doc files to Downloads" }).waitFor();
      assert.deepEqual(downloads(app.home), ["Week 1.doc", "Week 2.doc"]);
      const week1 = readFileSync(join(app.home, "Downloads/Week 1.doc"), "utf8");
      assert.match(week1, /<h1>Week 1<\/h1>/);
      assert.match(week1, /<strong>bold<\/strong>/);
      assert.doesNotMatch(week1, /<script|onerror|href="javascript:/i);
      assert.match(readFileSync(join(app.home, "Downloads/Week 2.doc"), "utf8"), /<p><em>\[Diagram — open the page and export it there to include the drawing\]<\/em><\/p>/);

      await download(page, "Empty book", ".pdf");
      await notice(page).filter({ hasText: "Nothing to export — the notebook has no pages." }).waitFor();

      await download(page, "Loose page", ".md", { keys: true });
      const md = join(app.home, "Downloads/Loose page.md");
      await notice(page).filter({ hasText: `Saved ${md}` }).waitFor();
      assert.deepEqual(readFileSync(md), readFileSync(join(app.home, "Documents/Quillnest/notes", `${loose.id}.md`)));
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("exports the selection from its menu, a page and its notebook giving each page once", async () => {
    const app = await openApp(async (env) => {
      const nb = await saveNote(env, { ...pageInput("Trips"), kind: "folder" });
      await saveNote(env, pageInput("Rome", { folder: nb.id, body: "Forum" }));
      await saveNote(env, pageInput("Paris", { folder: nb.id, body: "Louvre" }));
      await saveNote(env, pageInput("Budget", { body: "Money" }));
    });
    try {
      const { page } = app;
      await page.waitForSelector('[data-testid="note-card"]');
      await card(page, "Trips").click({ modifiers: ["Control"] });
      await card(page, "Budget").click({ modifiers: ["Control"] });
      await card(page, "Budget").click({ button: "right" });
      const menu = page.getByTestId("context-menu");
      await menu.getByRole("menuitem", { name: /Download/ }).hover();
      await page.screenshot({ path: join(screenshotDir(), "home-download-menu.png") });
      await page.getByTestId("download-menu").getByRole("menuitem", { name: /\.md/ }).click();
      await notice(page).filter({ hasText: "Saved 3 .md files to Downloads" }).waitFor();
      assert.deepEqual(downloads(app.home), ["Budget.md", "Paris.md", "Rome.md"]);
    } finally {
      await app.close();
    }
  });
});
