// The page sidebar in Chromium against the host's browser mode, with the note file and the
// assets folder on disk as the truth: the tab kept with the page, elements, uploads, preset
// GIFs, signatures, variables, redaction and obfuscation, and the table tools.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { ROOT, missingPrerequisite, openApp, pageInput, saveNote, screenshotDir } from "./support/harness.mjs";

const missing = await missingPrerequisite();
if (missing) throw new Error(`end-to-end tests cannot run: ${missing}`);

const PRESETS = [
  "Dance Dancing GIF.gif",
  "Dance Party Dancing GIF.gif",
  "Excited Happy Birthday GIF.gif",
  "gif.gif",
  "Goat Bleating GIF.gif",
  "Happy Cat GIF.gif",
  "Party Congrats GIF.gif",
];

const notesDir = (home) => join(home, "Documents/Quillnest/notes");
const assetsDir = (home, sub = "") => join(notesDir(home), "assets", sub);
const noteFile = (home, id) => readFileSync(join(notesDir(home), `${id}.md`), "utf8");
const files = (dir) => (existsSync(dir) ? readdirSync(dir, { withFileTypes: true }).filter((e) => e.isFile()).map((e) => e.name).sort() : []);

async function until(check, what, ms = 8000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** Opens the app on one seeded page; resolves with the app and the page's id. */
async function openPage(title, body, viewport) {
  let id;
  const app = await openApp(async (env) => {
    id = (await saveNote(env, pageInput(title, { body }))).id;
  }, viewport);
  await app.page.locator('[data-testid="note-card"]', { hasText: title }).first().click();
  await app.page.locator(".ProseMirror").waitFor();
  return { app, id };
}

const tab = (page, name) => page.getByRole("navigation", { name: "Sidebar tabs" }).getByRole("button", { name, exact: true });

async function saveAndRead(app, id, expected) {
  await app.page.keyboard.press("Control+s");
  let text = "";
  return until(() => {
    text = noteFile(app.home, id);
    return expected.test(text) && text;
  }, `the saved file to match ${expected}`).catch((e) => {
    throw new Error(`${e.message}; it holds:\n${text}`);
  });
}

/** Selects the text of the paragraph holding `text`, from `start` for `length` characters. */
async function selectIn(page, text, start, length) {
  await page.locator(".ProseMirror p", { hasText: text }).click();
  await page.evaluate(
    ([text, start, length]) => {
      const p = [...document.querySelectorAll(".ProseMirror p")].find((el) => el.textContent.includes(text));
      const node = p.firstChild;
      const at = node.textContent.indexOf(text) + start;
      const range = document.createRange();
      range.setStart(node, at);
      range.setEnd(node, at + length);
      const sel = window.getSelection();
      sel.removeAllRanges();
      sel.addRange(range);
    },
    [text, start, length],
  );
  await page.waitForTimeout(50);
}

describe("Preset GIFs", () => {
  it("are served under /app-gifs/ by their encoded names, as the drawn files", async () => {
    const app = await openApp();
    try {
      const fetchIn = (path) =>
        app.page.evaluate(async (p) => {
          const res = await fetch(p);
          return { status: res.status, bytes: Array.from(new Uint8Array(await res.arrayBuffer())) };
        }, path);
      for (const name of PRESETS) {
        const res = await fetchIn(`/app-gifs/${encodeURIComponent(name)}`);
        assert.equal(res.status, 200, name);
        const bytes = Buffer.from(res.bytes);
        assert.equal(bytes.subarray(0, 6).toString("latin1"), "GIF89a", name);
        assert.deepEqual(bytes, readFileSync(join(ROOT, "app-gifs", name)), name);
      }
      const absent = await fetchIn(`/app-gifs/${encodeURIComponent("Not There.gif")}`);
      assert.notEqual(absent.status, 200);
    } finally {
      await app.close();
    }
  });
});

describe("Sidebar", () => {
  it("keeps the Media tab with the page, saves one asset for a preset inserted twice, and uploads pictures", async () => {
    const { app, id } = await openPage("Gallery page", "Start");
    try {
      const { page, home } = app;
      await tab(page, "Elements").waitFor();
      assert.equal(await tab(page, "Elements").getAttribute("aria-pressed"), "true");
      await tab(page, "Media").click();
      await page.getByText("No uploads yet — use + to add gifs, video, or audio. Preset gifs are below.").waitFor();
      await until(() => /^sidebar: media$/m.test(noteFile(home, id)), "the tab in the note file");

      await page.locator(".ProseMirror p", { hasText: "Start" }).click();
      await page.keyboard.press("End");
      for (let i = 0; i < 2; i++) {
        await page.getByRole("button", { name: "Insert Happy Cat GIF", exact: true }).click();
        await until(async () => (await page.locator(".ProseMirror img").count()) === i + 1, `preset picture ${i + 1}`);
      }
      const text = await saveAndRead(app, id, /preset-HappyCatGIF\.gif[\s\S]*preset-HappyCatGIF\.gif/);
      assert.equal(text.match(/!\[\]\(assets\/preset-HappyCatGIF\.gif\)/g).length, 2);
      assert.deepEqual(files(assetsDir(home)), ["preset-HappyCatGIF.gif"]);
      assert.deepEqual(readFileSync(join(assetsDir(home), "preset-HappyCatGIF.gif")), readFileSync(join(ROOT, "app-gifs", "Happy Cat GIF.gif")));
      // a saved preset is not listed among the uploads
      assert.equal(await page.getByTestId("gallery-media").count(), 0);

      // two pictures and a clip picked with "+" upload together
      const png = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=", "base64");
      await page.getByTestId("media-upload-input").setInputFiles([
        { name: "one.PNG", mimeType: "image/png", buffer: png },
        { name: "two.png", mimeType: "image/png", buffer: png },
        { name: "clip.webm", mimeType: "video/webm", buffer: Buffer.from("not really a video") },
      ]);
      await until(async () => (await page.getByTestId("gallery-media").count()) === 1, "the clip among the uploads");
      assert.match(await page.getByTestId("gallery-media").getByRole("button").first().getAttribute("title"), /^Insert [0-9a-f-]{36}\.webm$/);
      const stored = files(assetsDir(home));
      assert.equal(stored.length, 4, stored.join());
      assert.equal(stored.filter((f) => /^[0-9a-f-]{36}\.png$/.test(f)).length, 2);
      assert.equal(stored.filter((f) => /^[0-9a-f-]{36}\.webm$/.test(f)).length, 1);

      // the Images tab shows both pictures; a click inserts one
      await tab(page, "Images").click();
      await until(async () => (await page.getByTestId("gallery-image").count()) === 2, "two pictures in the Images tab");
      // a file dropped on the panel is uploaded too
      await page.getByTestId("sidebar-images").evaluate((el, b64) => {
        const dt = new DataTransfer();
        dt.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], "dropped.png", { type: "image/png" }));
        el.dispatchEvent(new DragEvent("dragenter", { dataTransfer: dt, bubbles: true, cancelable: true }));
        el.dispatchEvent(new DragEvent("drop", { dataTransfer: dt, bubbles: true, cancelable: true }));
      }, png.toString("base64"));
      await until(async () => (await page.getByTestId("gallery-image").count()) === 3, "the dropped picture in the Images tab");
      assert.equal(files(assetsDir(home)).filter((f) => f.endsWith(".png")).length, 3);
      await page.getByTestId("gallery-image").first().getByRole("button").first().click();
      await saveAndRead(app, id, /!\[\]\(assets\/[0-9a-f-]{36}\.png\)/);
      await page.screenshot({ path: join(screenshotDir(), "sidebar-images-light.png") });

      // leaving and reopening the page opens the tab last chosen
      await tab(page, "Media").click();
      await until(() => /^sidebar: media$/m.test(noteFile(home, id)), "the Media tab stored again");
      await page.keyboard.press("Escape");
      await page.locator('[data-testid="note-card"]', { hasText: "Gallery page" }).first().click();
      await page.locator(".ProseMirror").waitFor();
      await until(async () => (await tab(page, "Media").getAttribute("aria-pressed")) === "true", "the Media tab reopened");
      await page.emulateMedia({ colorScheme: "dark" });
      await page.screenshot({ path: join(screenshotDir(), "sidebar-media-dark.png") });
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("inserts a table and a shape to type in from the Elements tab", async () => {
    const { app, id } = await openPage("Blocks page", "Intro");
    try {
      const { page } = app;
      await page.locator(".ProseMirror p", { hasText: "Intro" }).click();
      await page.keyboard.press("End");
      await page.getByRole("button", { name: "Diamond", exact: true }).click();
      await page.keyboard.type("Decide");
      await page.locator(".ProseMirror p", { hasText: "Intro" }).click();
      await page.keyboard.press("End");
      await page.getByRole("button", { name: "Table", exact: true }).click();
      let text = await saveAndRead(app, id, /data-shape="diamond"/);
      assert.match(text, /Intro\n\n\|( +\|){3}\n\|( -+ \|){3}(\n\|( +\|){3}){2}\n\n<div data-shape="diamond"[^>]*>\n<p>Decide<\/p>\n<\/div>/);
      await page.screenshot({ path: join(screenshotDir(), "sidebar-elements-light.png") });
      await page.getByRole("button", { name: "ER diagram", exact: true }).click();
      text = await saveAndRead(app, id, /```diagram\n\{[^\n]*"nodes":\[\n\{"id":"customer"/);
      // the cursor was in the new table, so the diagram goes right after it
      assert.match(text, /\|\n\n```diagram\n[\s\S]*\n```\n\n<div data-shape="diamond"/);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("obfuscates and redacts a selection in one undo step each, and asks for a selection first", async () => {
    const { app, id } = await openPage("Secret page", "Keep ab cd here\n\nThe words hello there end");
    try {
      const { page } = app;
      await tab(page, "Tools").click();
      await page.getByRole("button", { name: "Obfuscate" }).click();
      await page.getByText("Select some text in the note first, then click Obfuscate.").waitFor();
      await page.getByRole("button", { name: "Redact bar" }).click();
      await page.getByText("Select some text in the note first, then click Redact.").waitFor();

      await selectIn(page, "ab cd", 0, 5);
      await page.getByRole("button", { name: "Obfuscate" }).click();
      let text = await saveAndRead(app, id, /^Keep (?!ab cd)[A-Za-z0-9]{2} [A-Za-z0-9]{2} here$/m);
      await page.keyboard.press("Control+z");
      text = await saveAndRead(app, id, /^Keep ab cd here$/m);

      await selectIn(page, "hello there", 0, 5);
      await page.getByRole("button", { name: "Redact XXX" }).click();
      await saveAndRead(app, id, /^The words XXXXX there end$/m);
      await page.keyboard.press("Control+z");
      await saveAndRead(app, id, /^The words hello there end$/m);

      await selectIn(page, "hello there", 3, 5);
      await page.getByRole("button", { name: "Redact bar" }).click();
      text = await saveAndRead(app, id, /^The words hel<span data-redacted="" class="redacted">XXXXX<\/span>ere end$/m);
      assert.doesNotMatch(text, /lo th/);
      await page.screenshot({ path: join(screenshotDir(), "sidebar-tools-light.png") });
      await page.keyboard.press("Control+z");
      await saveAndRead(app, id, /^The words hello there end$/m);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("inserts a drawn signature kept for reuse or not, and a saved one again", async () => {
    const { app, id } = await openPage("Signed page", "Signed by");
    try {
      const { page, home } = app;
      await tab(page, "Tools").click();
      const sign = async (reuse) => {
        await page.locator(".ProseMirror p", { hasText: "Signed by" }).click();
        await page.keyboard.press("End");
        await page.getByRole("button", { name: "Signature", exact: true }).click();
        const pad = page.getByRole("dialog", { name: "Draw your signature" });
        await pad.waitFor();
        assert.equal(await pad.getByRole("button", { name: "Insert", exact: true }).isDisabled(), true);
        const box = await pad.getByTestId("signature-canvas").boundingBox();
        await page.mouse.move(box.x + 100, box.y + 120);
        await page.mouse.down();
        for (const [x, y] of [[140, 80], [180, 130], [220, 70], [260, 110]]) await page.mouse.move(box.x + x, box.y + y, { steps: 4 });
        await page.mouse.up();
        const checkbox = pad.getByRole("checkbox", { name: "Save for reuse" });
        assert.equal(await checkbox.isChecked(), true);
        if (!reuse) {
          await page.screenshot({ path: join(screenshotDir(), "sidebar-signature-light.png") });
          await checkbox.uncheck();
        }
        await pad.getByRole("button", { name: "Insert", exact: true }).click();
        await pad.waitFor({ state: "detached" });
      };

      await sign(false);
      const loose = await until(() => files(assetsDir(home)).find((f) => /^signature-[0-9a-f-]{36}\.png$/.test(f)), "the loose signature");
      assert.deepEqual(files(assetsDir(home, "signatures")), []);
      const png = readFileSync(join(assetsDir(home), loose));
      // a transparent (RGBA) PNG trimmed to the ink: far smaller than the 480 × 200 area
      assert.equal(png.readUInt8(25), 6);
      assert.ok(png.readUInt32BE(16) < 200 && png.readUInt32BE(20) < 100, `${png.readUInt32BE(16)} × ${png.readUInt32BE(20)}`);

      await sign(true);
      const kept = await until(() => files(assetsDir(home, "signatures"))[0], "the saved signature");
      await page.getByRole("button", { name: "Signature", exact: true }).click();
      const pad = page.getByRole("dialog", { name: "Draw your signature" });
      await pad.getByRole("button", { name: "Insert this saved signature" }).click();
      const text = await saveAndRead(app, id, new RegExp(`assets/signatures/${kept}[\\s\\S]*assets/signatures/${kept}`));
      assert.match(text, new RegExp(`!\\[\\]\\(assets/${loose}\\)`));

      await page.getByRole("button", { name: "Signature", exact: true }).click();
      await pad.getByRole("button", { name: "Delete this saved signature" }).click();
      await until(async () => (await pad.getByTestId("saved-signature").count()) === 0, "the saved signature gone");
      assert.deepEqual(files(assetsDir(home, "signatures")), []);
      await page.keyboard.press("Escape");
      await pad.waitFor({ state: "detached" });
      assert.equal(await page.locator(".ProseMirror").count(), 1, "Escape closed the pad, not the page");
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("lists the page's variables with counts and renames one everywhere", async () => {
    const v = (name) => `<span data-variable="${name}" class="variable-chip">${name}</span>`;
    const { app, id } = await openPage("Letter", `Dear ${v("name")}, on ${v("date")}\n\nYours, ${v("name")}`);
    try {
      const { page } = app;
      await tab(page, "Tools").click();
      await page.getByRole("button", { name: "Show variables" }).click();
      const list = page.getByTestId("variables-list");
      await list.getByText("Variables (3)").waitFor();
      assert.deepEqual(await list.getByRole("button").allInnerTexts(), ["name\n×2", "date\n×1"]);
      await list.getByRole("button", { name: /name/ }).click();
      const prompt = page.getByRole("dialog", { name: "Rename variable" });
      await prompt.getByText("Renames all 2 “name” variables in this page.").waitFor();
      await prompt.locator("input").fill("client");
      await prompt.getByRole("button", { name: "Rename" }).click();
      await list.getByRole("button", { name: /client/ }).waitFor();
      const text = await saveAndRead(app, id, /data-variable="client"[\s\S]*data-variable="client"/);
      assert.doesNotMatch(text, /data-variable="name"/);
      assert.match(text, /data-variable="date"/);
    } finally {
      await app.close();
    }
  });

  it("runs the table tools on the table holding the cursor and shows their results", async () => {
    const { app, id } = await openPage("Budget", "Monthly costs\n\n| Item | Cost |\n| --- | --- |\n| Rent | $1,200 |\n| Food | $300 |");
    try {
      const { page } = app;
      await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
      await tab(page, "Data").click();
      await page.getByRole("button", { name: "Total row" }).click();
      await page.getByText("Click inside a table first, then use the tool.").waitFor();
      await page.locator(".ProseMirror td", { hasText: "Food" }).click();
      await page.getByRole("button", { name: "Sort A→Z" }).click();
      await page.getByRole("button", { name: "Total row" }).click();
      await saveAndRead(app, id, /\| Food +\| \$300 +\|\n\| Rent +\| \$1,200 +\|\n\| Total +\| \$1500 +\|/);
      await page.getByRole("button", { name: "Copy as CSV" }).click();
      await page.getByText("Copied — paste straight into Excel or Sheets.").waitFor();
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'Item,Cost\nFood,$300\nRent,"$1,200"\nTotal,$1500');
      await page.getByRole("button", { name: "Line graph" }).click();
      await saveAndRead(app, id, /<div data-chart="line"/);
      await page.screenshot({ path: join(screenshotDir(), "sidebar-data-light.png") });
      await page.emulateMedia({ colorScheme: "dark" });
      await page.screenshot({ path: join(screenshotDir(), "sidebar-data-dark.png") });
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });
});

describe("Tools tab", () => {
  it("asks for a selection, then redacts the selected paragraph with X's in the saved file", async () => {
    let id;
    const app = await openApp(async (env) => {
      id = (await saveNote(env, pageInput("Secret page", { body: "Keep secret words here" }))).id;
    });
    try {
      const { page } = app;
      await page.locator('[data-testid="note-card"]', { hasText: "Secret page" }).first().click();
      await page.locator(".ProseMirror").waitFor();
      await page.getByRole("button", { name: "Tools", exact: true }).click();
      await page.getByRole("button", { name: "Redact XXX" }).click();
      await page.getByText("Select some text in the note first, then click Redact.").waitFor();
      await page.locator(".ProseMirror p", { hasText: "Keep secret" }).click({ clickCount: 3 });
      await page.getByRole("button", { name: "Redact XXX" }).click();
      await page.keyboard.press("Control+s");
      const file = join(app.home, "Documents/Quillnest/notes", `${id}.md`);
      const end = Date.now() + 6000;
      let text = "";
      while (Date.now() < end && !(text = readFileSync(file, "utf8")).includes("XXXX XXXXXX XXXXX XXXX")) await new Promise((r) => setTimeout(r, 100));
      assert.match(text, /XXXX XXXXXX XXXXX XXXX/);
      assert.doesNotMatch(text, /secret/);
    } finally {
      await app.close();
    }
  });
});
