// The page editor in Chromium against the host's browser mode, with the note files on disk as
// the truth: auto-save and explicit saves, the unsaved-changes dialog, new pages without a
// title, the quick switcher, preview, a notebook's page order, exports, and a host that dies
// during a save.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { busyMachine, invoke, missingPrerequisite, noteFile, noteFiles, notesDir, openApp, pageInput, saveNote, screenshotDir, startHost, until } from "./support/harness.mjs";

const missing = await missingPrerequisite();
if (missing) throw new Error(`end-to-end tests cannot run: ${missing}`);



async function openCard(page, title) {
  await page.locator('[data-testid="note-card"]', { hasText: title }).first().click();
  await page.locator(".ProseMirror").waitFor();
}

/** Puts the caret at the end of the body and types. */
async function typeAtEnd(page, text) {
  await page.locator(".ProseMirror").locator("p", { hasText: /\S/ }).last().click();
  await page.keyboard.press("End");
  await page.keyboard.type(text);
}

const home = (page) => page.waitForSelector('[data-testid="note-card"], [data-testid="empty-text"]');
const setAutoSave = (page, on) => page.evaluate((on) => localStorage.setItem("quillnests:autoSave", on ? "on" : "off"), on);

describe("Page editor", () => {
  it("saves typing 800 ms after the last key, and Ctrl+S saves at once with a badge", async () => {
    let plan;
    const app = await openApp(async (env) => (plan = await saveNote(env, pageInput("Plan", { body: "First line" }))));
    try {
      const { page } = app;
      await home(page);
      await openCard(page, "Plan");
      await typeAtEnd(page, " and more words");
      assert.equal(await page.getByTestId("save-status").innerText(), "Unsaved changes");
      await until(() => noteFile(app.home, plan.id).includes("First line and more words"), "the auto-save");
      await until(async () => (await page.getByTestId("save-status").innerText()).startsWith("Saved · "), "the saved status");

      await typeAtEnd(page, "!");
      await page.keyboard.press("Control+s");
      await page.getByTestId("changes-saved").waitFor();
      assert.ok(noteFile(app.home, plan.id).includes("more words!"));
      await page.screenshot({ path: join(screenshotDir(), "editor-light.png") });
      await page.keyboard.press("Escape");
      await home(page);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("keeps every key of a burst typed on a busy machine, saved as the page is left", async () => {
    let plan;
    const app = await openApp(async (env) => (plan = await saveNote(env, pageInput("Plan", { body: "First line" }))));
    try {
      const { page } = app;
      await home(page);
      await openCard(page, "Plan");
      const machine = await busyMachine(page);
      await typeAtEnd(page, " and a burst");
      const keys = async (list) => {
        for (const key of list) await (["Enter", "Tab", "Backspace"].includes(key) ? page.keyboard.press(key) : page.keyboard.type(key));
      };
      await keys(["Enter", "Tab", "Second linx"]);
      // the auto-save leaves and is held on its way while the keys go on and the page is left
      await until(async () => (await page.getByTestId("save-status").innerText()) === "Saving…", "the auto-save on its way");
      await keys(["Backspace", "e", "Enter", "Third"]);
      await page.keyboard.press("Escape");
      await machine.settled();
      await home(page);
      assert.equal(noteFile(app.home, plan.id).split("\n---\n")[1].trim(), "First line and a burst\n&emsp;Second line\n&emsp;Third");
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("never saves a new page without a title and asks before leaving it", async () => {
    const app = await openApp();
    try {
      const { page } = app;
      await home(page);
      await page.keyboard.press("Control+n");
      await page.getByTestId("large-header").waitFor();
      await page.keyboard.press("Shift+Enter");
      await page.waitForFunction(() => document.activeElement?.closest(".ProseMirror"));
      await page.keyboard.type("words without a title");
      await page.waitForTimeout(1500);
      assert.deepEqual(noteFiles(app.home), []);

      await page.keyboard.press("Escape");
      const dialog = page.getByTestId("unsaved-dialog");
      await dialog.waitFor();
      assert.match(await dialog.innerText(), /Add a title before you can save\./);
      assert.equal(await dialog.getByRole("button", { name: "Save changes" }).isDisabled(), true);
      await page.keyboard.press("Escape");
      await dialog.waitFor({ state: "detached" });
      assert.match(await page.locator(".ProseMirror").innerText(), /words without a title/);

      // A title typed with # and $ is stored without them; auto-save then writes the page.
      await page.getByTestId("page-title").fill("Fresh #idea $now");
      await until(() => noteFiles(app.home).length === 1, "the first save");
      const text = readFileSync(join(notesDir(app.home), noteFiles(app.home)[0]), "utf8");
      assert.match(text, /title: "?Fresh idea now"?/);
      assert.match(text, /words without a title/);
    } finally {
      await app.close();
    }
  });

  it("sends unsaved words when the tab is closed before the auto-save is due", async () => {
    let plan;
    const app = await openApp(async (env) => (plan = await saveNote(env, pageInput("Plan", { body: "Draft" }))));
    try {
      const { page } = app;
      await home(page);
      await openCard(page, "Plan");
      await typeAtEnd(page, " last words");
      // The body reaches the page's record a frame after the keys; the tab closes well inside 800 ms.
      await page.waitForTimeout(100);
      await page.close();
      await until(() => noteFile(app.home, plan.id).includes("Draft last words"), "the flushed save");
    } finally {
      await app.close();
    }
  });

  it("offers three ways out of unsaved changes: keep editing, discard, save", async () => {
    let plan;
    const app = await openApp(async (env) => (plan = await saveNote(env, pageInput("Plan", { body: "Kept" }))));
    try {
      const { page } = app;
      await setAutoSave(page, false);
      await page.reload();
      await home(page);
      const before = noteFile(app.home, plan.id);

      await openCard(page, "Plan");
      await typeAtEnd(page, " discarded");
      await page.keyboard.press("Escape");
      const dialog = page.getByTestId("unsaved-dialog");
      await dialog.waitFor();
      await page.screenshot({ path: join(screenshotDir(), "editor-unsaved-dialog.png") });
      await dialog.getByRole("button", { name: "Discard changes" }).click();
      await home(page);
      assert.equal(noteFile(app.home, plan.id), before);

      await openCard(page, "Plan");
      await typeAtEnd(page, " saved");
      await page.getByRole("button", { name: "Back to Home" }).click();
      await dialog.waitFor();
      await page.keyboard.press("Control+s");
      await home(page);
      assert.match(noteFile(app.home, plan.id), /Kept saved/);
    } finally {
      await app.close();
    }
  });

  it("Ctrl+O finds a page by the letters of its name and opens it; Ctrl+P previews and the view state is kept", async () => {
    let target;
    const app = await openApp(async (env) => {
      await saveNote(env, pageInput("Alpha"));
      target = await saveNote(env, pageInput("Weekly review", { body: "Read me" }));
    });
    try {
      const { page } = app;
      await home(page);
      await openCard(page, "Alpha");
      await page.keyboard.press("Control+o");
      const switcher = page.getByTestId("quick-switcher");
      await switcher.waitFor();
      await page.keyboard.type("wkrv");
      await until(async () => (await switcher.getByTestId("switcher-row").allInnerTexts()).length === 1, "one row");
      await page.keyboard.press("Enter");
      await until(async () => (await page.getByTestId("editor-panel").getAttribute("data-note-id")) === target.id, "the page to open");

      await page.locator(".ProseMirror").waitFor();
      await page.keyboard.press("Control+p");
      await until(async () => (await page.locator(".ProseMirror").getAttribute("contenteditable")) === "false", "preview");
      assert.equal(await page.getByTestId("preview-toggle").innerText(), "Edit");
      await until(() => /preview: true/.test(noteFile(app.home, target.id)), "the view state");
      assert.match(noteFile(app.home, target.id), /Read me/);
    } finally {
      await app.close();
    }
  });

  it("opens Settings from the header; Escape and Ctrl+W close it before they leave the page", async () => {
    const app = await openApp(async (env) => await saveNote(env, pageInput("Plan", { body: "Text" })));
    try {
      const { page } = app;
      await home(page);
      await openCard(page, "Plan");
      const settings = page.getByRole("dialog", { name: "Settings" });
      for (const key of ["Escape", "Control+w"]) {
        await page.getByTestId("editor-settings-button").click();
        await settings.waitFor();
        await page.keyboard.press(key);
        await settings.waitFor({ state: "hidden" });
        await page.waitForTimeout(200);
        assert.equal(await page.getByTestId("editor-panel").isVisible(), true, `${key} left the page`);
      }
      await page.keyboard.press("Escape");
      await home(page);
    } finally {
      await app.close();
    }
  });

  it("reorders a notebook's pages by drag and keeps the order", async () => {
    let notebook;
    const app = await openApp(async (env) => {
      notebook = await saveNote(env, { ...pageInput("Course"), kind: "folder" });
      const ids = [];
      for (const t of ["One", "Two", "Three"]) ids.push((await saveNote(env, pageInput(t, { folder: notebook.id }))).id);
      // pages made within one second would otherwise stand in the order of their titles
      await invoke(env, "set_page_order", { folder: notebook.id, ids });
    });
    try {
      const { page } = app;
      await home(page);
      await page.locator('[data-testid="note-card"]', { hasText: "Course" }).click();
      const rows = page.getByTestId("notebook-page-title");
      await until(async () => (await rows.count()) === 3, "the page list");
      assert.deepEqual(await rows.allInnerTexts(), ["One", "Two", "Three"]);
      await rows.nth(2).dragTo(rows.nth(0), { targetPosition: { x: 10, y: 2 } });
      await until(async () => (await rows.allInnerTexts()).join() === "Three,One,Two", "the new order");
      const stored = await until(async () => {
        const pages = await invoke(app.env, "list_folder_pages", { folder: notebook.id });
        return pages.map((p) => p.title).join() === "Three,One,Two" && pages;
      }, "the stored order");
      assert.equal(stored.length, 3);
    } finally {
      await app.close();
    }
  });

  it("exports Markdown byte for byte and a Word file with the page's text", async () => {
    let plan;
    const app = await openApp(async (env) => (plan = await saveNote(env, pageInput("Trip: plan?", { body: "Go **north** with ==care==.\n\nSee [other](quillnest://abc)", subject: "Travel", tags: ["summer"] }))));
    try {
      const { page } = app;
      await home(page);
      await openCard(page, "Trip");
      await page.getByTestId("export-button").click();
      await page.getByTestId("export-dialog").waitFor();
      await page.locator('[data-format="md"]').dblclick();
      const md = join(app.home, "Downloads", "Trip_ plan_.md");
      await until(() => existsSync(md), "the Markdown file");
      assert.deepEqual(readFileSync(md), readFileSync(join(notesDir(app.home), `${plan.id}.md`)));

      await page.getByTestId("export-button").click();
      await page.locator('[data-format="doc"]').click();
      await page.keyboard.press("Enter");
      const doc = join(app.home, "Downloads", "Trip_ plan_.doc");
      await until(() => existsSync(doc), "the Word file");
      const html = readFileSync(doc, "utf8");
      assert.match(html, /<h1>Trip: plan\?<\/h1><p style="color:#64748b;font-size:10pt;">Travel {3}· {3}#summer<\/p>/);
      assert.match(html, /<strong>north<\/strong>/);
      assert.doesNotMatch(html, /quillnest:\/\//);
      assert.match(html, /See other/);
    } finally {
      await app.close();
    }
  });

  it("exports a diagram to Word as a picture drawn from the block", async () => {
    const diagram = {
      v: 2, width: 600, height: 420, grid: true,
      nodes: [
        { id: "a", kind: "rect", x: 40, y: 40, w: 120, h: 60, text: "Order placed", color: "blue" },
        { id: "b", kind: "ellipse", x: 300, y: 40, w: 120, h: 80, text: "Shipped <soon>", color: "green" },
      ],
      edges: [{ id: "e", from: "a", to: "b", start: "none", end: "arrow", route: "straight", dashed: false, label: "then" }],
    };
    const app = await openApp(async (env) => await saveNote(env, pageInput("Flow", { body: "Before\n\n```diagram\n" + JSON.stringify(diagram) + "\n```\n\nAfter" })));
    try {
      const { page } = app;
      await home(page);
      await openCard(page, "Flow");
      await page.getByTestId("export-button").click();
      await page.locator('[data-format="doc"]').dblclick();
      const doc = join(app.home, "Downloads", "Flow.doc");
      await until(() => existsSync(doc), "the Word file");
      const html = readFileSync(doc, "utf8");
      assert.match(html, /<p>Before<\/p><svg [^>]*viewBox="24 24 412 112"/i);
      assert.match(html, />Order placed<\/(?:tspan|text)>/);
      assert.match(html, />Shipped &lt;soon&gt;<\/(?:tspan|text)>/);
      assert.match(html, />then<\/text>/);
      assert.doesNotMatch(html, /language-diagram|"nodes"/);
    } finally {
      await app.close();
    }
  });

  it("keeps the text when the host dies during a save and saves it once the host is back", async () => {
    let plan;
    const app = await openApp(async (env) => (plan = await saveNote(env, pageInput("Plan", { body: "Start" }))));
    let second = null;
    try {
      const { page } = app;
      await setAutoSave(page, false);
      await page.reload();
      await home(page);
      await openCard(page, "Plan");
      await app.host.kill();
      await typeAtEnd(page, " precious words");
      await page.keyboard.press("Control+s");
      await until(async () => (await page.getByTestId("save-status").innerText()) === "Save failed", "the failure");
      assert.match(await page.locator(".ProseMirror").innerText(), /Start precious words/);
      assert.equal(await page.getByTestId("message-strip").isVisible(), true);

      // The host comes back on the same address; a second tab signs the browser in again.
      const port = new URL(app.host.url).port;
      second = await startHost(app.env, Number(port));
      const tab = await page.context().newPage();
      await tab.goto(second.url);
      await tab.close();
      await page.keyboard.press("Control+s");
      await page.getByTestId("changes-saved").waitFor();
      assert.match(noteFile(app.home, plan.id), /Start precious words/);
    } finally {
      second?.stop();
      await app.close();
    }
  });
});
