// The editing surface in Chromium on its test page against `quillnest serve`: typing, the slash
// menu, find and replace, pasting rows and pictures, indents, and a long body loading in pieces.
// Results are read back from the note file on disk.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { busyMachine, missingPrerequisite, pageInput, saveNote, screenshotDir } from "./support/harness.mjs";
import { openTestPages, pageUrl, testPagesMissing } from "./support/testPages.mjs";

const missing = (await missingPrerequisite()) ?? testPagesMissing();
if (missing) throw new Error(`end-to-end tests cannot run: ${missing}`);

const NOTES = (home) => join(home, "Documents/Quillnest/notes");

/** The body part of a note file (after the front matter). */
function bodyOnDisk(home, id) {
  const text = readFileSync(join(NOTES(home), `${id}.md`), "utf8");
  const end = text.indexOf("\n---\n", 4);
  return text.slice(end + 5).replace(/^\n/, "").replace(/\n+$/, "");
}

async function waitForBody(app, id, expected, timeout = 15000) {
  const until = Date.now() + timeout;
  let last;
  while (Date.now() < until) {
    last = bodyOnDisk(app.home, id);
    if (typeof expected === "string" ? last === expected : expected.test(last)) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail(`body on disk is ${JSON.stringify(last)}, expected ${expected}`);
}

/** Waits until `read()` gives `expected` (deep equality), so each step waits for the last one's effect. */
async function until(read, expected, timeout = 10000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await read();
    try {
      assert.deepEqual(last, expected);
      return;
    } catch {
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  assert.deepEqual(last, expected);
}

const noteUrl = (app) => pageUrl(app, "/", { id: app.ctx });

async function openNote(body, viewport) {
  const app = await openTestPages(async (env) => (await saveNote(env, pageInput("Surface test", { body }))).id, viewport);
  await app.page.goto(noteUrl(app));
  await app.page.waitForFunction(() => window.__surface?.ready >= 1);
  // the render that follows the load (toolbar state, word count) lands before the first key
  await app.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return app;
}

/** Puts the caret at the end of the paragraph holding `text`. */
async function caretAfter(page, text) {
  await page.evaluate((t) => {
    const editor = window.__surface.handle.current.editor;
    let at = -1;
    editor.state.doc.descendants((node, pos) => {
      if (at < 0 && node.isTextblock && node.textContent.includes(t)) at = pos + 1 + node.textContent.indexOf(t) + t.length;
    });
    editor.commands.focus();
    editor.commands.setTextSelection(at);
  }, text);
  // the editor takes the focus in the next frame: keys sent before it would land outside
  await page.waitForFunction(() => document.activeElement?.closest(".ProseMirror"));
}

async function paste(page, data) {
  await page.evaluate(async ({ text, html, png }) => {
    const dt = new DataTransfer();
    if (text) dt.setData("text/plain", text);
    if (html) dt.setData("text/html", html);
    if (png) dt.items.add(new File([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))], "clip.png", { type: "image/png" }));
    const target = document.querySelector(".ProseMirror");
    target.dispatchEvent(new ClipboardEvent("paste", { clipboardData: dt, bubbles: true, cancelable: true }));
  }, data);
}

const PRESSED = new Set(["Tab", "Enter", "Backspace"]);

const PNG_1PX = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

describe("editing surface", () => {
  it("types lines into the body, runs a slash-menu item, and draws in light and dark", async () => {
    const app = await openNote("First line");
    try {
      const { page } = app;
      await caretAfter(page, "First line");
      await page.keyboard.press("Enter");
      await page.keyboard.type("Second line");
      await page.keyboard.press("Enter");
      await page.keyboard.type("/hea");
      const menu = page.getByTestId("slash-menu");
      await until(() => menu.locator("li .qn-menu-title").allInnerTexts(), ["Heading 1", "Heading 2", "Heading 3"]);
      await page.keyboard.press("ArrowDown");
      await until(() => menu.locator("li[aria-selected=true] .qn-menu-title").allInnerTexts(), ["Heading 2"]);
      await page.keyboard.press("Enter");
      await page.keyboard.type("Sub");
      await waitForBody(app, app.ctx, "First line\nSecond line\n\n## Sub");
      await page.screenshot({ path: join(screenshotDir(), "surface-light.png") });
      await page.evaluate(() => document.documentElement.classList.add("dark"));
      await page.keyboard.type("\n/");
      await menu.waitFor();
      await page.screenshot({ path: join(screenshotDir(), "surface-dark.png") });
      await page.keyboard.press("Escape");
      await until(() => menu.count(), 0);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("finds and replaces: two matches of aa in aaaa, Enter steps, Replace and All write the body", async () => {
    const app = await openNote("aaaa\nbeta Beta");
    try {
      const { page } = app;
      await caretAfter(page, "aaaa");
      await page.keyboard.press("Control+h");
      const bar = page.getByTestId("find-bar");
      await page.getByLabel("Find in page", { exact: true }).fill("aa");
      await until(() => bar.getByTestId("find-count").innerText(), "1/2");
      assert.equal(await page.locator(".ProseMirror .find-match").count(), 2);
      await page.getByLabel("Find in page", { exact: true }).press("Enter");
      await until(() => bar.getByTestId("find-count").innerText(), "2/2");
      await page.getByLabel("Find in page", { exact: true }).fill("beta");
      await page.getByLabel("Replace with").fill("gamma");
      await bar.getByRole("button", { name: "Replace", exact: true }).click();
      await waitForBody(app, app.ctx, "aaaa\ngamma Beta");
      await page.getByLabel("Find in page", { exact: true }).fill("a");
      await bar.getByRole("button", { name: "All" }).click();
      await waitForBody(app, app.ctx, "gammagammagammagamma\nggammammgamma Betgamma");
      await page.getByLabel("Find in page", { exact: true }).press("Escape");
      await until(() => bar.count(), 0);
    } finally {
      await app.close();
    }
  });

  it("pastes tab-separated rows as a table outside tables and as text inside one", async () => {
    const app = await openNote("Intro");
    try {
      const { page } = app;
      await caretAfter(page, "Intro");
      await page.keyboard.press("Enter");
      await paste(page, { text: "Name\tAge\nAda\t36" });
      await waitForBody(app, app.ctx, "Intro\n\n| Name | Age |\n| --- | --- |\n| Ada | 36 |");
      await caretAfter(page, "Ada");
      await paste(page, { text: "x\ty\nz\tw" });
      const body = await waitForBody(app, app.ctx, /Adax\ty/);
      assert.equal((body.match(/<table|\| --- \|/g) ?? []).length, 1, "no second table inside the first");
    } finally {
      await app.close();
    }
  });

  it("Tab at a line's start indents eight times and not nine", async () => {
    const app = await openNote("Indent me");
    try {
      const { page } = app;
      await caretAfter(page, "");
      for (let i = 0; i < 9; i++) await page.keyboard.press("Tab");
      await waitForBody(app, app.ctx, "&emsp;".repeat(8) + "Indent me");
      assert.equal(await page.evaluate(() => document.activeElement?.classList.contains("ProseMirror")), true);
    } finally {
      await app.close();
    }
  });

  // Keys pressed back to back on a busy machine: the page runs six times slower and the host takes
  // overlapping saves newest first, as a loaded host answering on several threads may. Every key
  // must reach the editor and the file, in order.
  const BURSTS = [
    { name: "nine Tabs at a line's start", body: "Indent me", at: "", keys: [...Array(9).fill("Tab"), "Now "], expected: "&emsp;".repeat(8) + "Now Indent me" },
    {
      name: "a sentence with Enter and Backspace",
      body: "First",
      at: "First",
      keys: [" line, typed fast", "Enter", "Second linx", "Backspace", "e", "Enter", "Enter", "Backspace", "Third"],
      expected: "First line, typed fast\nSecond line\nThird",
    },
    {
      name: "code with Tab, Enter and Backspace",
      body: "```\nlet a\n```",
      at: "let a",
      keys: [" = 1;", "Enter", "Tab", "return a;", "Enter", "x", "Backspace", "Backspace"],
      expected: "```\nlet a = 1;\n\treturn a;\n```",
    },
  ];
  for (const burst of BURSTS) {
    it(`keeps every key of a burst on a busy machine: ${burst.name}`, async () => {
      const app = await openNote(burst.body);
      try {
        const { page } = app;
        const machine = await busyMachine(page);
        await caretAfter(page, burst.at);
        for (const key of burst.keys) await (PRESSED.has(key) ? page.keyboard.press(key) : page.keyboard.type(key));
        await machine.settled();
        assert.equal(bodyOnDisk(app.home, app.ctx), burst.expected);
        assert.equal(await page.evaluate(() => window.__surface.handle.current.getBody()), burst.expected);
        assert.deepEqual(await page.evaluate(() => window.__surface.errors), []);
      } finally {
        await app.close();
      }
    });
  }

  it("saves a pasted picture as an asset and links it in the body", async () => {
    const app = await openNote("Picture:");
    try {
      const { page } = app;
      await caretAfter(page, "Picture:");
      await page.keyboard.press("Enter");
      await paste(page, { png: PNG_1PX });
      const body = await waitForBody(app, app.ctx, /!\[\]\(assets\/[^)]+\.png\)/);
      const rel = /\((assets\/[^)]+\.png)\)/.exec(body)[1];
      const saved = readdirSync(app.home, { recursive: true }).filter((p) => String(p).endsWith(rel));
      assert.equal(saved.length, 1, `asset ${rel} saved`);
      assert.equal(readFileSync(join(app.home, String(saved[0]))).toString("base64"), PNG_1PX);
      assert.deepEqual(await page.evaluate(() => window.__surface.errors), []);
    } finally {
      await app.close();
    }
  });

  it("hides the browser's selection in a selected block and its caret after a block, and nowhere else", async () => {
    const app = await openNote("Intro text\n\n```js\nlet a = 1;\n```\n\n---\n\nOutro text");
    try {
      const { page } = app;
      await caretAfter(page, "Intro");
      // the highlight and caret colours of the code's text, of the paragraphs and of the editor
      const look = () =>
        page.evaluate(() => {
          const pm = document.querySelector(".ProseMirror");
          const of = (el) => ({ highlight: getComputedStyle(el, "::selection").backgroundColor, caret: getComputedStyle(el).caretColor });
          return { code: of(pm.querySelector("pre code")), intro: of(pm.querySelector("p")), outro: of(pm.querySelector("p:last-of-type")), root: of(pm) };
        });
      const shown = await look();
      const hidden = { highlight: "rgba(0, 0, 0, 0)", caret: "rgba(0, 0, 0, 0)" };
      assert.notDeepEqual(shown.code, hidden);
      const select = (how) =>
        page.evaluate((how) => {
          const editor = window.__surface.handle.current.editor;
          let at = -1;
          editor.state.doc.forEach((node, pos) => void (at < 0 && node.type.name === "codeBlock" && (at = pos)));
          if (how === "block") editor.commands.setNodeSelection(at);
          else editor.commands.setTextSelection(2);
        }, how);
      for (const round of [1, 2]) {
        await select("block");
        await until(async () => (await look()).code, hidden);
        assert.deepEqual({ ...(await look()), code: hidden }, { ...shown, code: hidden }, `round ${round}: only the selected block hides the selection`);
        await select("text");
        await until(look, shown);
      }
      // Right from the selected block puts the drawn caret after it: the browser's caret is hidden there
      await select("block");
      await page.keyboard.press("ArrowRight");
      await until(async () => (await look()).code, hidden);
      assert.equal(await page.locator(".qn-block-caret").count(), 1);
    } finally {
      await app.close();
    }
  });

  it("loads a 40,000-character body in pieces: label, read-only until done, undo keeps the text", async () => {
    const line = "A paragraph line with enough words to fill the page for this test.";
    const body = Array.from({ length: 620 }, (_, i) => `${i} ${line}`).join("\n");
    assert.ok(body.length > 40000);
    const app = await openTestPages(async (env) => (await saveNote(env, pageInput("Long", { body }))).id);
    try {
      const { page } = app;
      // label and editability read together while the pieces arrive, recorded from the first change of
      // the page on, so a fast load cannot slip between two polls
      await page.addInitScript(() => {
        new MutationObserver(() => {
          const label = document.querySelector('[data-testid="surface-loading"]');
          if (label && !window.__loadingSeen) {
            // an edit tried while the pieces arrive is refused
            const editor = window.__surface?.handle.current?.editor;
            const before = editor?.getText();
            editor?.commands.insertContentAt(1, "EDITED ");
            window.__loadingSeen = { text: label.textContent, readonly: document.querySelector(".ProseMirror")?.getAttribute("aria-readonly"), unchanged: !!editor && editor.getText() === before };
          }
        }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
      });
      await page.goto(noteUrl(app));
      const seen = await (await page.waitForFunction(() => window.__loadingSeen)).jsonValue();
      assert.match(seen.text, /^Loading the rest of the page… \d+%$/);
      assert.equal(seen.readonly, "true");
      assert.equal(seen.unchanged, true);
      await page.waitForFunction(() => window.__surface.ready >= 1);
      assert.equal(await page.getByTestId("surface-loading").count(), 0);
      assert.equal(await page.locator(".ProseMirror").getAttribute("contenteditable"), "true");
      assert.equal(await page.locator(".ProseMirror").getAttribute("aria-readonly"), null);
      await page.locator(".ProseMirror").focus();
      await page.keyboard.press("Control+z");
      assert.equal(await page.evaluate(() => window.__surface.handle.current.getBody()), body);
      assert.equal(bodyOnDisk(app.home, app.ctx), body);
    } finally {
      await app.close();
    }
  });
});
