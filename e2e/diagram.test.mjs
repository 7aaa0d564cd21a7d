// The diagram editor in Chromium through the page editor, with the note file on disk as the
// truth: inserting a diagram, drawing shapes from the palette, connecting them from a port,
// typing a label, applying a template, an image of the diagram below it, and deleting the diagram
// and bringing it back with undo in the page.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { invoke, missingPrerequisite, noteFile, openApp, pageInput, saveNote, screenshotDir, until } from "./support/harness.mjs";

const missing = await missingPrerequisite();
if (missing) throw new Error(`end-to-end tests cannot run: ${missing}`);



/** The diagram record stored in the note file, or null when there is none. */
function storedDiagram(home, id) {
  const m = /```diagram\n([\s\S]*?)\n```/.exec(noteFile(home, id));
  return m ? JSON.parse(m[1]) : null;
}

async function dragFromPalette(page, label, to) {
  const item = await page.getByTestId("diagram-palette").getByRole("button", { name: label, exact: true }).boundingBox();
  await page.mouse.move(item.x + item.width / 2, item.y + item.height / 2);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 8 });
  await page.mouse.up();
}

describe("Diagram editor", () => {
  it("draws shapes, a connector, a label and a template into the note file, and puts an image below", async () => {
    let note;
    const app = await openApp(async (env) => (note = await saveNote(env, pageInput("Flow", { body: "Intro line" }))));
    try {
      const { page } = app;
      await page.locator('[data-testid="note-card"]', { hasText: "Flow" }).first().click();
      await page.locator(".ProseMirror p", { hasText: "Intro line" }).click();
      await page.keyboard.press("End");
      await page.keyboard.press("Enter");
      await page.keyboard.type("/diagram");
      await until(async () => (await page.getByTestId("slash-menu").locator("li .qn-menu-title").allInnerTexts())[0] === "Diagram", "the slash menu");
      await page.keyboard.press("Enter");
      const block = page.locator(".qn-diagram");
      await block.getByText("Empty diagram").waitFor();
      await until(() => storedDiagram(app.home, note.id), "the empty diagram in the file");

      await block.dblclick();
      const editor = page.getByTestId("diagram-editor");
      await editor.waitFor();
      const canvas = await page.getByTestId("diagram-canvas").boundingBox();
      await dragFromPalette(page, "Process", { x: canvas.x + 150, y: canvas.y + 150 });
      await dragFromPalette(page, "Decision", { x: canvas.x + 450, y: canvas.y + 150 });
      const shapes = page.locator("[data-testid=diagram-canvas] [data-shape]");
      await until(async () => (await shapes.count()) === 2, "two shapes");
      const [a, b] = await shapes.evaluateAll((els) => els.map((e) => e.getAttribute("data-shape")));

      // Connect: hover the first shape, drag from its east port onto the second.
      const first = await shapes.nth(0).boundingBox();
      await page.mouse.move(first.x + first.width / 2, first.y + first.height / 2);
      const port = await page.locator(`[data-port="e"][data-owner="${a}"]`).boundingBox();
      await page.mouse.move(port.x + port.width / 2, port.y + port.height / 2);
      await page.mouse.down();
      await page.mouse.move(canvas.x + 450, canvas.y + 150, { steps: 10 });
      await page.mouse.up();
      await until(async () => (await page.locator("[data-testid=diagram-canvas] [data-edge]").count()) === 1, "the connector");

      // A click a few pixels beside the thin line still takes the connector; Escape lets it go.
      const line = await page.locator("[data-testid=diagram-canvas] [data-edge] > path").first().boundingBox();
      await page.mouse.click(line.x + line.width / 2, line.y + line.height / 2 + 4);
      const ends = page.locator("[data-testid=diagram-canvas] [data-edge-end]");
      await until(async () => (await ends.count()) === 2, "the connector selected by a click beside it");
      await page.keyboard.press("Escape");
      await until(async () => (await ends.count()) === 0, "the connector let go");

      // Type a label into the first shape: typing on a selected shape starts editing.
      await page.mouse.click(first.x + first.width / 2, first.y + first.height / 2);
      await page.keyboard.type("Check input");
      await page.keyboard.press("Enter");
      await page.getByRole("button", { name: "Insert a template" }).click();
      await page.getByRole("menuitem", { name: /^Flowchart/ }).click();
      await until(async () => (await shapes.count()) === 7, "the template's shapes");
      await page.screenshot({ path: join(screenshotDir(), "diagram-editor-light.png") });
      await page.evaluate(() => document.documentElement.classList.add("dark"));
      await page.screenshot({ path: join(screenshotDir(), "diagram-editor-dark.png") });
      await page.evaluate(() => document.documentElement.classList.remove("dark"));

      await page.getByRole("button", { name: "Back to the page (Esc)" }).click();
      await editor.waitFor({ state: "detached" });
      const stored = await until(() => {
        const d = storedDiagram(app.home, note.id);
        return d && d.nodes.length === 7 && d.edges.length === 6 ? d : null;
      }, "the drawing in the file");
      const byId = new Map(stored.nodes.map((n) => [n.id, n]));
      assert.equal(byId.get(a).kind, "rect");
      assert.equal(byId.get(a).text, "Check input");
      assert.equal(byId.get(b).kind, "diamond");
      assert.ok(stored.edges.some((e) => e.from === a && e.to === b && e.fromPort === "e" && e.end === "arrow" && e.route === "elbow"));
      assert.deepEqual(stored.nodes.filter((n) => n.group).map((n) => n.text).sort(), ["Do the work", "Done?", "End", "Fix issues", "Start"]);
      await page.screenshot({ path: join(screenshotDir(), "diagram-block.png") });

      // Insert as image below saves a PNG asset and puts a picture after the diagram.
      await block.dblclick();
      await editor.waitFor();
      await page.getByRole("button", { name: "Export as image" }).click();
      await page.getByRole("menuitem", { name: /^Insert as image below/ }).click();
      await editor.getByRole("status").filter({ hasText: "Image added below the diagram" }).waitFor();
      await page.getByRole("button", { name: "Back to the page (Esc)" }).click();
      await editor.waitFor({ state: "detached" });
      await page.locator(".qn-picture img").waitFor();
      const src = await until(() => /```diagram[\s\S]*?```\s*!\[[^\]]*\]\((assets\/[^)\s]+\.png)/.exec(noteFile(app.home, note.id))?.[1], "the picture in the file");
      const assets = await invoke(app.env, "get_assets_dir");
      const file = [join(assets, src.replace(/^assets\//, "")), join(assets, "..", src)].find((f) => existsSync(f));
      assert.ok(file, `${src} is saved`);
      const png = readFileSync(file);
      assert.deepEqual([...png.subarray(1, 4)], [0x50, 0x4e, 0x47]);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("deletes the whole diagram after asking, and undo in the page brings it back", async () => {
    const body = "Before\n\n```diagram\n" + '{"v":2,"width":600,"height":420,"grid":true,"nodes":[\n{"id":"a","kind":"rect","x":40,"y":40,"w":120,"h":60,"text":"Kept","color":"blue"}\n],"edges":[\n]}' + "\n```\n\nAfter";
    let note;
    const app = await openApp(async (env) => (note = await saveNote(env, pageInput("Drawn", { body }))));
    try {
      const { page } = app;
      await page.locator('[data-testid="note-card"]', { hasText: "Drawn" }).first().click();
      const block = page.locator(".qn-diagram");
      await block.waitFor();
      await block.getByRole("button", { name: "Edit diagram in full screen" }).click();

      // The canvas menu adds a shape where it was opened; a shape locked from its menu is not deleted.
      const canvas = page.getByTestId("diagram-canvas");
      const area = await canvas.boundingBox();
      await page.mouse.click(area.x + 400, area.y + 300, { button: "right" });
      await page.getByRole("menuitem", { name: /^Add shape here/ }).click();
      await page.getByTestId("diagram-picker").getByRole("button", { name: "Circle", exact: true }).click();
      await until(async () => (await canvas.locator("[data-shape]").count()) === 2, "the shape added from the canvas menu");
      await page.mouse.click(area.x + 100, area.y + 70, { button: "right" });
      await page.getByRole("menuitem", { name: /^Lock in place/ }).waitFor();
      await page.screenshot({ path: join(screenshotDir(), "diagram-menu.png") });
      await page.getByRole("menuitem", { name: /^Lock in place/ }).click();
      await page.keyboard.press("Delete");
      await until(() => storedDiagram(app.home, note.id)?.nodes.length === 2, "the added shape in the file");
      assert.equal(await canvas.locator("[data-shape]").count(), 2);

      await page.getByRole("button", { name: "Delete the whole diagram" }).click();
      const dialog = page.getByRole("alertdialog", { name: "Delete this diagram?" });
      await dialog.getByText("The whole diagram is removed from the page (Ctrl+Z in the page brings it back).").waitFor();
      await dialog.getByRole("button", { name: "Delete" }).click();
      await block.waitFor({ state: "detached" });
      await until(() => !noteFile(app.home, note.id).includes("```diagram"), "the diagram leaving the file");
      await page.keyboard.press("Control+z");
      await block.waitFor();
      const back = await until(() => storedDiagram(app.home, note.id), "the diagram back in the file");
      assert.deepEqual(back.nodes.map((n) => [n.kind, n.text, n.locked ?? false]), [["rect", "Kept", true], ["circle", "", false]]);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });
});
