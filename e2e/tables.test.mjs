// Tables as spreadsheets in the page editor, in Chromium against the host's browser mode, with
// the note file on disk as the truth: formulas typed into cells show their values (errors in
// the error style), editing a cell recomputes the cells that depend on it, references are
// entered with the mouse, and a chart takes its data from a table and follows it.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { noteFile, openApp, openCard, pageInput, requirePrerequisites, saveNote, screenshotDir, until } from "./support/harness.mjs";

await requirePrerequisites();

const BUDGET = [
  "| Item | Qty | Price | Amount |",
  "| --- | --- | --- | --- |",
  "| Tea | 2 | 3 | =B2*C2 |",
  "| Jam | 4 | 5 | =B3*C3 |",
  "| Total |  |  | =SUM(D2:D3) |",
  "| Check | x |  |  |",
  "",
  "After the table.",
].join("\n");

/** Opens the seeded page from Home and waits for its table. */
async function openPage(seedBody) {
  let note;
  const app = await openApp(async (env) => (note = await saveNote(env, pageInput("Budget", { body: seedBody }))));
  const { page } = app;
  await openCard(page, "Budget");
  await page.locator(".ProseMirror table").first().waitFor();
  const cell = (r, c) => page.locator(".ProseMirror table").first().locator("tr").nth(r).locator("td, th").nth(c);
  const value = (r, c) => cell(r, c).getAttribute("data-value");
  /** Leaves the table by clicking the paragraph below it. */
  const leave = () => page.locator(".ProseMirror p", { hasText: "After the table." }).click();
  const file = () => noteFile(app.home, note.id);
  return { app, page, cell, value, leave, file };
}

describe("Tables as spreadsheets", () => {
  it("a typed formula shows its value, an error shows in the error style, and both are saved as formulas", async () => {
    const { app, page, cell, value, leave, file } = await openPage(BUDGET);
    try {
      assert.equal(await value(1, 3), "6");
      assert.equal(await value(3, 3), "26");
      assert.equal(await cell(1, 3).getAttribute("title"), "=B2*C2");

      await cell(4, 3).click();
      await page.keyboard.type("=B5*2");
      // the cell being edited shows its formula, not a value
      assert.equal(await value(4, 3), null);
      assert.match(await cell(4, 3).innerText(), /=B5\*2/);
      await leave();
      assert.equal(await value(4, 3), "#VALUE!");
      assert.match(await cell(4, 3).getAttribute("class"), /qn-formula-error/);
      const colour = await cell(4, 3).evaluate((td) => getComputedStyle(td, "::after").color);
      assert.equal(colour, "rgb(217, 119, 6)");
      assert.notEqual(await cell(1, 3).evaluate((td) => getComputedStyle(td, "::after").color), colour);

      await cell(4, 2).click();
      await page.keyboard.type("=D4/2");
      await leave();
      assert.equal(await value(4, 2), "13");
      await page.screenshot({ path: join(screenshotDir(), "tables-formulas.png") });
      await until(() => /=D4\/2/.test(file()) && /=B5\\?\*2/.test(file()), "the formulas in the note file");
      assert.doesNotMatch(file(), /\| 13 \|/);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("editing a cell recomputes the cells that depend on it, and entering a formula cell shows its formula", async () => {
    const { app, page, cell, value, leave, file } = await openPage(BUDGET);
    try {
      await cell(1, 1).click();
      await page.keyboard.press("End");
      await page.keyboard.type("0");
      await until(async () => (await value(1, 3)) === "60", "the row's amount");
      assert.equal(await value(3, 3), "80");
      await page.keyboard.press("Backspace");
      await page.keyboard.press("Backspace");
      await page.keyboard.type("5");
      await until(async () => (await value(3, 3)) === "35", "the total");

      // a click on a cell showing a value puts the caret at the end of its formula
      await cell(3, 3).click();
      assert.equal(await value(3, 3), null);
      assert.match(await cell(3, 3).innerText(), /=SUM\(D2:D3\)/);
      const outlined = await page.locator(".ProseMirror .qn-formula-ref").count();
      assert.equal(outlined, 2);
      await page.keyboard.type("+1");
      await leave();
      assert.equal(await value(3, 3), "36");
      await until(() => /\| Tea \| 5 \|/.test(file()) && /=SUM\(D2:D3\)\+1/.test(file()), "the edits in the note file");
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("references and ranges are entered by clicking and dragging over cells", async () => {
    const { app, page, cell, value, leave, file } = await openPage(BUDGET);
    try {
      await cell(4, 3).click();
      await page.keyboard.type("=");
      await cell(1, 1).click();
      assert.match(await cell(4, 3).innerText(), /^=B2\s*$/);
      await page.keyboard.type("+SUM(");
      const from = await cell(1, 2).boundingBox();
      const to = await cell(2, 2).boundingBox();
      await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
      await page.mouse.down();
      await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 4 });
      await page.mouse.up();
      assert.match(await cell(4, 3).innerText(), /^=B2\+SUM\(C2:C3\s*$/);
      await page.keyboard.type(")");
      await leave();
      assert.equal(await value(4, 3), "10");
      await until(() => /=B2\+SUM\(C2:C3\)/.test(file()), "the entered formula in the note file");
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("a chart takes its data from a table of the page and follows it", async () => {
    const body = `${BUDGET.replace("\n\nAfter the table.", "")}\n\n<div data-chart="bar" data-title="Spend"></div>\n\nAfter the table.`;
    const { app, page, cell, file } = await openPage(body);
    const chartData = () => {
      const m = file().match(/data-chart="bar"[^>]*data-source="0"[^>]*data-values="([^"]*)"/);
      return m ? JSON.parse(m[1].replace(/&quot;/g, '"').replace(/&amp;/g, "&")) : null;
    };
    try {
      const canvas = page.locator(".qn-chart canvas");
      const before = await canvas.evaluate((c) => c.toDataURL());
      await page.getByRole("button", { name: "From table…" }).click();
      const dialog = page.getByRole("dialog", { name: "Use data from a table" });
      await dialog.getByRole("button", { name: /Table 1/ }).click();
      await dialog.waitFor({ state: "detached" });
      await page.getByTestId("chart-linked").waitFor();
      const first = await until(chartData, "the linked chart in the note file");
      assert.deepEqual(first.labels, ["Tea", "Jam", "Total", "Check"]);
      assert.deepEqual(first.series.map((s) => s.name), ["Qty", "Price", "Amount"]);
      assert.deepEqual(first.series[2].values, [6, 20, 26, 0]);
      const linked = await canvas.evaluate((c) => c.toDataURL());
      assert.notEqual(linked, before);

      await cell(2, 2).click();
      await page.keyboard.press("End");
      await page.keyboard.type("0");
      await until(() => chartData()?.series[2].values[1] === 200, "the chart following the table");
      assert.deepEqual(chartData().series[2].values, [6, 200, 206, 0]);
      assert.notEqual(await canvas.evaluate((c) => c.toDataURL()), linked);
      await page.screenshot({ path: join(screenshotDir(), "tables-chart.png") });
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });
});
