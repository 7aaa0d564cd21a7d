// The link graph in Chromium: Ctrl+G from Home, counts, Escape, the remembered and saved
// layout (read back from graph-layout.json, the host's file), "Re-arrange", opening a page.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { missingPrerequisite, openApp, pageInput, saveNote, screenshotDir } from "./support/harness.mjs";

const missing = await missingPrerequisite();
if (missing) throw new Error(`end-to-end tests cannot run: ${missing}`);

const link = (note) => `[${note.title}](quillnest://${note.id})`;

/** Alpha links to Beta and Gamma, Beta to Gamma; Delta stands alone. */
async function seedLinked(env) {
  const gamma = await saveNote(env, pageInput("Gamma"));
  const beta = await saveNote(env, pageInput("Beta", { body: `See ${link(gamma)}.` }));
  await saveNote(env, pageInput("Alpha", { body: `${link(beta)} and ${link(gamma)}` }));
  await saveNote(env, pageInput("Delta"));
}

const layoutFile = (home) => join(home, "Documents/Quillnest/graph-layout.json");

async function waitFor(check, timeout = 20000, what = "condition") {
  const end = Date.now() + timeout;
  for (;;) {
    const value = check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

async function openGraph(page) {
  await page.keyboard.press("Control+g");
  await page.getByTestId("graph-view").waitFor();
  await page.waitForSelector('[data-testid="graph-canvas"][data-drawn="true"]');
}

const settled = (page) => page.waitForSelector('[data-testid="graph-canvas"][data-settled="true"]', { timeout: 120000 });

/** The saved layout once it holds every node and differs from `previous` (text). */
const savedLayout = (home, previous = null) =>
  waitFor(() => {
    if (!existsSync(layoutFile(home))) return null;
    const text = readFileSync(layoutFile(home), "utf8");
    return text !== previous && Object.keys(JSON.parse(text)).length === 4 ? text : null;
  }, 30000, "the saved layout");

const largestMove = (a, b) => Math.max(...Object.keys(a).map((id) => Math.hypot(a[id][0] - b[id][0], a[id][1] - b[id][1])));

describe("graph view", () => {
  it("opens with Ctrl+G, closes with Escape, restores its layout and re-arranges it on request", async () => {
    const app = await openApp(seedLinked);
    try {
      const { page, home } = app;
      await page.waitForSelector('[data-testid="note-card"]');
      await openGraph(page);
      assert.equal(await page.getByTestId("graph-counts").innerText(), "4 nodes · 3 links");
      assert.equal(await page.getByTestId("graph-canvas").getAttribute("aria-label"), "Graph of 4 nodes and 3 links");
      assert.equal(await page.getByTestId("graph-canvas").getAttribute("data-layout"), "fresh");
      // The layout runs and draws in a worker, off the window's thread.
      assert.equal(await page.getByTestId("graph-canvas").getAttribute("data-engine"), "worker");
      await settled(page);
      const first = await savedLayout(home);
      await page.screenshot({ path: join(screenshotDir(), "graph-light.png") });

      await page.keyboard.press("Escape");
      await page.getByTestId("graph-view").waitFor({ state: "detached" });

      // Reopened in the same window, and after a reload from the host's copy: no new layout.
      for (const reopen of [async () => {}, async () => page.reload()]) {
        await reopen();
        await page.waitForSelector('[data-testid="note-card"]');
        await openGraph(page);
        assert.equal(await page.getByTestId("graph-canvas").getAttribute("data-layout"), "restored");
        await settled(page);
        await page.waitForTimeout(1200);
        const again = JSON.parse(readFileSync(layoutFile(home), "utf8"));
        assert.ok(largestMove(JSON.parse(first), again) < 8, `nodes moved by ${largestMove(JSON.parse(first), again)}`);
        await page.keyboard.press("Escape");
      }

      await openGraph(page);
      await page.getByRole("button", { name: "Display" }).click();
      await page.getByRole("button", { name: "Re-arrange" }).click();
      await waitFor(() => !existsSync(layoutFile(home)), 5000, "the saved layout to be cleared");
      assert.equal(await page.getByTestId("graph-canvas").getAttribute("data-settled"), "false");
      await settled(page);
      await savedLayout(home);

      await page.evaluate(() => document.documentElement.classList.add("dark"));
      await page.waitForTimeout(300);
      await page.screenshot({ path: join(screenshotDir(), "graph-dark.png") });
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("opens a page when its node is clicked", async () => {
    let solo;
    const app = await openApp(async (env) => (solo = await saveNote(env, pageInput("Solo page"))));
    try {
      const { page } = app;
      await page.waitForSelector('[data-testid="note-card"]');
      await page.getByTestId("graph-button").click();
      await page.waitForSelector('[data-testid="graph-canvas"][data-drawn="true"]');
      await settled(page);
      // A lone node ends at the centre of the fitted view.
      await page.waitForTimeout(1500);
      const box = await page.getByTestId("graph-canvas").boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await page.waitForFunction((id) => document.querySelector('[data-testid="editor-panel"]')?.getAttribute("data-note-id") === id, solo.id);
      assert.equal(await page.getByTestId("graph-view").count(), 0);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("shows the page's local graph in the links panel and full-window from there", async () => {
    const app = await openApp(seedLinked);
    try {
      const { page } = app;
      await page.locator('[data-testid="note-card"]', { hasText: "Alpha" }).click();
      await page.getByTestId("editor-panel").waitFor();
      await page.getByRole("button", { name: "Links", exact: true }).click();
      const compact = page.getByTestId("links-panel").getByTestId("graph-canvas");
      await page.waitForFunction(() => document.querySelector('[data-testid="links-panel"] [data-testid="graph-canvas"]')?.getAttribute("aria-label")?.startsWith("Graph of 3"));
      assert.equal(await compact.getAttribute("aria-label"), "Graph of 3 nodes and 3 links");
      await page.getByRole("button", { name: "Open the local graph full-window" }).click();
      await page.getByTestId("graph-view").waitFor();
      assert.equal(await page.getByRole("heading").filter({ hasText: "Graph — " }).innerText(), "Graph — Alpha");
      assert.equal(await page.getByTestId("graph-counts").innerText(), "3 nodes · 3 links");
      await page.screenshot({ path: join(screenshotDir(), "graph-local.png") });
      await page.keyboard.press("Escape");
      await page.getByTestId("graph-view").waitFor({ state: "detached" });
      assert.equal(await page.getByTestId("editor-panel").count(), 1);
      await page.screenshot({ path: join(screenshotDir(), "graph-links-panel.png") });
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });
});
