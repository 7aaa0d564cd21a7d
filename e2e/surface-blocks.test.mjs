// Objects on the editing surface in Chromium, on its test page against `quillnest serve`: the caret
// after pictures and tables, list numbers and inline code colours, cropping and resampling a
// picture, moving signatures and shapes, files dropped on the page and copying a picture.
// Results are read back from the note file and the assets on disk.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { copyFileSync, readFileSync, readdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { missingPrerequisite, pageInput, saveNote, screenshotDir } from "./support/harness.mjs";
import { openTestPages, pageUrl, testPagesMissing } from "./support/testPages.mjs";

const missing = (await missingPrerequisite()) ?? testPagesMissing();
if (missing) throw new Error(`end-to-end tests cannot run: ${missing}`);

function bodyOnDisk(home, id) {
  const text = readFileSync(join(home, "Documents/Quillnest/notes", `${id}.md`), "utf8");
  const end = text.indexOf("\n---\n", 4);
  return text.slice(end + 5).replace(/^\n/, "").replace(/\n+$/, "");
}

async function waitForBody(app, expected, timeout = 15000) {
  const until = Date.now() + timeout;
  let last;
  while (Date.now() < until) {
    last = bodyOnDisk(app.home, app.ctx);
    if (typeof expected === "string" ? last === expected : expected.test(last)) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail(`body on disk is ${JSON.stringify(last)}, expected ${expected}`);
}

/** The asset file on disk for a body path "assets/…". */
function assetFile(home, rel) {
  const found = readdirSync(home, { recursive: true }).filter((p) => String(p).replaceAll("\\", "/").endsWith(rel));
  assert.equal(found.length, 1, `asset ${rel} on disk`);
  return join(home, String(found[0]));
}

/** Width and height of a PNG file. */
function pngSize(file) {
  const b = readFileSync(file);
  return [b.readUInt32BE(16), b.readUInt32BE(20)];
}

async function openNote(body) {
  const app = await openTestPages(async (env) => (await saveNote(env, pageInput("Blocks", { body }))).id);
  await app.page.goto(pageUrl(app, "/", { id: app.ctx }));
  await app.page.waitForFunction(() => window.__surface?.ready >= 1);
  return app;
}

/** Drops files (name, type, base64 or text) on the page at a point. */
async function drop(page, files, x, y) {
  await page.evaluate(({ files, x, y }) => {
    const dt = new DataTransfer();
    for (const f of files) {
      const bytes = f.base64 ? Uint8Array.from(atob(f.base64), (c) => c.charCodeAt(0)) : new TextEncoder().encode(f.text);
      dt.items.add(new File([bytes], f.name, { type: f.type }));
    }
    const target = document.elementFromPoint(x, y) ?? document.querySelector(".ProseMirror");
    for (const type of ["dragenter", "dragover", "drop"]) target.dispatchEvent(new DragEvent(type, { dataTransfer: dt, clientX: x, clientY: y, bubbles: true, cancelable: true }));
  }, { files, x, y });
}

/** A PNG of the given size drawn in the page (a gradient, so every region differs), as base64. */
const drawnPng = (page, w, h) =>
  page.evaluate(({ w, h }) => {
    const c = document.createElement("canvas");
    c.width = w;
    c.height = h;
    const g = c.getContext("2d");
    const grad = g.createLinearGradient(0, 0, w, h);
    grad.addColorStop(0, "#2563eb");
    grad.addColorStop(1, "#f97316");
    g.fillStyle = grad;
    g.fillRect(0, 0, w, h);
    return c.toDataURL("image/png").split(",")[1];
  }, { w, h });

/** Drops a drawn picture after the first block and waits for its path in the body. */
async function dropPicture(app, w, h) {
  const png = await drawnPng(app.page, w, h);
  const box = await app.page.locator(".ProseMirror > *").first().boundingBox();
  await drop(app.page, [{ name: "drawn.png", type: "image/png", base64: png }], box.x + 5, box.y + 5);
  const body = await waitForBody(app, /!\[\]\(assets\/[^)]+\.png\)/);
  await app.page.locator(".qn-picture img").first().waitFor();
  await app.page.waitForFunction(() => document.querySelector(".qn-picture img")?.naturalWidth > 0);
  return /\((assets\/[^ )]+\.png)/.exec(body)[1];
}

describe("objects on the editing surface", () => {
  it("a click beside a picture or a table puts the caret after it, and typing starts a paragraph there", async () => {
    const app = await openNote("Top\n\n| a | b |\n| --- | --- |\n| 1 | 2 |\n\nEnd");
    try {
      const { page } = app;
      const rel = await dropPicture(app, 60, 40);
      const img = await page.locator(".qn-picture img").boundingBox();
      await page.mouse.click(img.x + img.width + 80, img.y + img.height / 2);
      const caret = page.locator(".qn-block-caret");
      await caret.waitFor();
      const at = await caret.boundingBox();
      assert.ok(Math.abs(at.x - (img.x + img.width + 2)) <= 1, `caret drawn beside the picture (${at.x} vs ${img.x + img.width})`);
      await page.keyboard.type("after picture");
      const table = await page.locator(".ProseMirror table").boundingBox();
      await page.mouse.click(table.x + table.width + 60, table.y + table.height - 4);
      await page.keyboard.press("Enter");
      await page.keyboard.type("after table");
      await waitForBody(app, `Top\n\n![](${rel})\n\nafter picture\n\n| a | b |\n| --- | --- |\n| 1 | 2 |\n\nafter table\nEnd`);
    } finally {
      await app.close();
    }
  });

  it("draws list numbers from the list's start and colours recognised inline code, in light and dark", async () => {
    const app = await openNote("3. three\n4. four\n\n- dot\n\nRun `SELECT name FROM users WHERE id = 1 ORDER BY name` now\n\n```js\nconst a = 1;\n```");
    try {
      const { page } = app;
      assert.deepEqual(await page.locator(".qn-list-marker").allInnerTexts(), ["3.", "4.", "•"]);
      // the colouring is worked out in idle time, just after the page shows
      await page.locator("p code .hljs-keyword").first().waitFor();
      assert.ok((await page.locator("p code .hljs-keyword").count()) >= 3, "keywords of the inline code coloured");
      const colour = await page.locator("p code .hljs-keyword").first().evaluate((e) => getComputedStyle(e).color);
      assert.notEqual(colour, await page.locator("p code").first().evaluate((e) => getComputedStyle(e).color));
      await page.screenshot({ path: join(screenshotDir(), "surface-blocks-light.png") });
      await page.evaluate(() => document.documentElement.classList.add("dark"));
      await page.screenshot({ path: join(screenshotDir(), "surface-blocks-dark.png") });
      // the custom colour: square, hue bar and fields
      await page.getByRole("button", { name: "Text colour" }).click();
      await page.getByText("Custom color…").click();
      await page.getByRole("slider", { name: "Saturation and brightness" }).waitFor();
      await page.screenshot({ path: join(screenshotDir(), "surface-color-picker-dark.png") });
    } finally {
      await app.close();
    }
  });

  it("crops a dragged region into a new picture and resamples to the drawn width", async () => {
    const app = await openNote("Photo");
    try {
      const { page } = app;
      const first = await dropPicture(app, 200, 100);
      const img = page.locator(".qn-picture img");
      await img.click();
      await page.getByRole("button", { name: "Crop", exact: true }).click();
      const box = await img.boundingBox();
      await page.mouse.move(box.x + 20, box.y + 10);
      await page.mouse.down();
      await page.mouse.move(box.x + 80, box.y + 40, { steps: 4 });
      await page.mouse.move(box.x + 120, box.y + 60, { steps: 4 });
      await page.mouse.up();
      await page.getByRole("button", { name: "Apply" }).click();
      const cropped = await waitForBody(app, new RegExp(`^Photo\n\n!\\[\\]\\((?!${first})assets/[^ )]+\\.png "100"\\)$`));
      const rel = /\((assets\/[^ )]+\.png)/.exec(cropped)[1];
      assert.notEqual(rel, first);
      assert.deepEqual(pngSize(assetFile(app.home, rel)), [100, 50]);

      await page.evaluate(() => window.__surface.handle.current.editor.commands.updateAttributes("image", { width: 40 }));
      await img.click();
      await page.getByRole("button", { name: "Resample" }).click();
      const resampled = await waitForBody(app, new RegExp(`^Photo\n\n!\\[\\]\\((?!${rel})assets/[^ )]+\\.png "40"\\)$`));
      const again = /\((assets\/[^ )]+\.png)/.exec(resampled)[1];
      assert.notEqual(again, rel);
      assert.deepEqual(pngSize(assetFile(app.home, again)), [40, 20]);
      assert.deepEqual(await page.evaluate(() => window.__surface.errors), []);
    } finally {
      await app.close();
    }
  });

  it("moves a signature anywhere and a shape by its grip; a double click puts the shape back", async () => {
    const app = await openNote("Sign here");
    try {
      const { page } = app;
      const rel = await dropPicture(app, 80, 30);
      const sigRel = rel.replace(/[^/]+$/, "signature-test.png");
      const file = assetFile(app.home, rel);
      copyFileSync(file, join(dirname(file), "signature-test.png"));
      await page.evaluate((src) => window.__surface.setBody(`Sign here\n\n![](${src})\n\n<div data-shape="rounded"><p>Box</p></div>`), sigRel);
      await page.waitForFunction(() => window.__surface.ready >= 2 && document.querySelector(".qn-picture img")?.naturalWidth > 0);
      const sig = await page.locator(".qn-picture img").boundingBox();
      const column = await page.locator(".ProseMirror").evaluate((e) => e.clientWidth);
      await page.mouse.move(sig.x + 10, sig.y + 10);
      await page.mouse.down();
      await page.mouse.move(sig.x + 60, sig.y - 10, { steps: 5 });
      await page.mouse.up();
      await waitForBody(app, new RegExp(`!\\[\\]\\(${sigRel.replace(/[.]/g, "\\.")} "\\|0\\|50\\|-20\\|${column}"\\)`));

      const shape = page.locator(".shape-node");
      await shape.hover();
      const grip = await page.locator(".qn-shape-grip").boundingBox();
      await page.mouse.move(grip.x + 3, grip.y + 3);
      await page.mouse.down();
      await page.mouse.move(grip.x + 43, grip.y + 13, { steps: 5 });
      await page.mouse.up();
      await waitForBody(app, /<div data-shape="rounded" data-dx="40" data-dy="10"/);
      await page.screenshot({ path: join(screenshotDir(), "surface-shape-signature.png") });
      await page.locator(".qn-shape-grip").dblclick();
      await waitForBody(app, /<div data-shape="rounded" class=/);
    } finally {
      await app.close();
    }
  });

  it("turns a dropped spreadsheet into a table after the block under the drop point, and reports an empty one", async () => {
    const app = await openNote("First\nSecond");
    try {
      const { page } = app;
      const first = await page.locator(".ProseMirror > p").first().boundingBox();
      await drop(page, [{ name: "scores.csv", type: "text/csv", text: "Name,Score\nAda,9\n" }], first.x + 5, first.y + 5);
      await waitForBody(app, "First\n\n| Name | Score |\n| --- | --- |\n| Ada | 9 |\n\nSecond");
      await drop(page, [{ name: "empty.csv", type: "text/csv", text: "\n" }], first.x + 5, first.y + 5);
      await page.waitForFunction(() => window.__surface.errors.length > 0);
      assert.deepEqual(await page.evaluate(() => window.__surface.errors), ['"empty.csv" has no data to import.']);
    } finally {
      await app.close();
    }
  });

  it("copies a selected picture as PNG data, and names a missing one", async () => {
    const app = await openNote("Copy");
    try {
      const { page } = app;
      await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: app.host.origin });
      await dropPicture(app, 30, 20);
      const copy = () =>
        page.evaluate(() => {
          const editor = window.__surface.handle.current.editor;
          editor.commands.focus();
          editor.commands.setNodeSelection(editor.state.doc.child(0).nodeSize);
          document.querySelector(".ProseMirror").dispatchEvent(new ClipboardEvent("copy", { bubbles: true, cancelable: true }));
        });
      await copy();
      const readPng = () =>
        page.evaluate(async () => {
          try {
            const items = await navigator.clipboard.read();
            const png = items.find((i) => i.types.includes("image/png"));
            if (!png) return null;
            const bitmap = await createImageBitmap(await png.getType("image/png"));
            return [bitmap.width, bitmap.height];
          } catch {
            return null;
          }
        });
      let size = null;
      for (let i = 0; i < 100 && !size; i++) size = (await readPng()) ?? (await new Promise((r) => setTimeout(r, 100)));
      assert.deepEqual(size, [30, 20]);
      await page.evaluate(() => window.__surface.setBody("Copy\n\n![](assets/gone%20away.png)"));
      await page.waitForFunction(() => window.__surface.ready >= 2);
      await copy();
      await page.waitForFunction(() => window.__surface.errors.length > 0);
      assert.deepEqual(await page.evaluate(() => window.__surface.errors), ["gone away.png source not found"]);
    } finally {
      await app.close();
    }
  });
});
