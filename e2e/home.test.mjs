// Home in Chromium against the host's browser mode: lists, search, notebooks, groupings,
// favourites, deletion, the notebook dialog, keys and the look in both schemes.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { cardTitles, invoke, missingPrerequisite, openApp, pageInput, saveNote, screenshotDir } from "./support/harness.mjs";

const missing = await missingPrerequisite();
if (missing) throw new Error(`end-to-end tests cannot run: ${missing}`);

/** A small library: loose pages with subjects and tags, and a notebook with two pages. */
async function seedLibrary(env) {
  await saveNote(env, pageInput("Cell biology lab", { subject: "Biology", tags: ["biology", "lab"] }));
  await saveNote(env, pageInput("Roman roads", { subject: "History", tags: ["urgent"] }));
  await saveNote(env, pageInput("Quantum notes", { subject: "Physics" }));
  await saveNote(env, pageInput("Loose thought"));
  const notebook = await saveNote(env, { ...pageInput("Lecture notes", { subject: "Biology" }), kind: "folder", wrap: false });
  await saveNote(env, pageInput("Lecture one", { folder: notebook.id }));
  await saveNote(env, pageInput("Lecture two", { folder: notebook.id }));
  return notebook;
}

async function waitForCards(page) {
  await page.waitForSelector('[data-testid="note-card"], [data-testid="empty-text"]');
}

async function search(page, text) {
  const box = page.getByLabel("Search", { exact: true });
  await box.fill(text);
  // The list follows 200 ms after the last keystroke.
  await page.waitForTimeout(450);
}

describe("Home", () => {
  it("lists pages and notebooks, keeps notebook pages inside, and searches by text, #tag and $subject", async () => {
    const app = await openApp(seedLibrary);
    try {
      const { page } = app;
      await waitForCards(page);
      const titles = await cardTitles(page);
      assert.deepEqual([...titles].sort(), ["Cell biology lab", "Lecture notes", "Loose thought", "Quantum notes", "Roman roads"]);

      await search(page, "#bio");
      assert.deepEqual(await cardTitles(page), ["Cell biology lab"]);
      assert.equal(await page.getByTestId("query-chips").innerText(), "#bio");

      await search(page, "$Phys");
      assert.deepEqual(await cardTitles(page), ["Quantum notes"]);

      await search(page, "Lecture one");
      assert.ok((await cardTitles(page)).includes("Lecture one"));
      const card = page.locator('[data-testid="note-card"]', { hasText: "Lecture one" });
      assert.equal(await card.getByTestId("notebook-chip").innerText(), "Lecture notes");
      assert.match(await page.getByTestId("query-chips").innerText(), /matches “Lecture one”/);

      await search(page, "no such words");
      assert.equal(await page.getByTestId("empty-text").innerText(), "No notes match your search.");
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("opens a notebook at one of its pages and a page on its own, and Ctrl+N starts an empty page", async () => {
    let notebook;
    const app = await openApp(async (env) => (notebook = await seedLibrary(env)));
    try {
      const { page } = app;
      await waitForCards(page);
      await page.locator('[data-testid="note-card"]', { hasText: "Lecture notes" }).click();
      const panel = page.getByTestId("editor-panel");
      await panel.waitFor();
      assert.equal(await panel.getAttribute("data-folder-id"), notebook.id);
      assert.notEqual(await panel.getAttribute("data-note-id"), "");
      // Ctrl+N inside a notebook's page starts a new page of that notebook.
      await page.keyboard.press("Control+n");
      await page.waitForFunction(() => document.querySelector('[data-testid="editor-panel"]')?.getAttribute("data-note-id") === "");
      assert.equal(await panel.getAttribute("data-folder-id"), notebook.id);
      await page.keyboard.press("Escape");
      await waitForCards(page);

      await page.locator('[data-testid="note-card"]', { hasText: "Loose thought" }).click();
      await panel.waitFor();
      assert.equal(await panel.getAttribute("data-folder-id"), "");
      await page.keyboard.press("Escape");
      await waitForCards(page);

      await page.keyboard.press("Control+n");
      await panel.waitFor();
      assert.equal(await panel.getAttribute("data-note-id"), "");
      assert.equal(await panel.getAttribute("data-folder-id"), "");
    } finally {
      await app.close();
    }
  });

  it("shows the notebooks of matching pages in the notebooks view and creates a notebook with Ctrl+N", async () => {
    const app = await openApp(seedLibrary);
    try {
      const { page, env } = app;
      await waitForCards(page);
      await page.keyboard.press("Control+Shift+D");
      await page.waitForTimeout(100);
      assert.deepEqual(await cardTitles(page), ["Lecture notes"]);
      assert.match(await page.getByTestId("home-title").getAttribute("title"), /Switch to Quillnest \(pages\)/);

      await search(page, "Lecture two");
      assert.deepEqual(await cardTitles(page), ["Lecture notes"]);
      await search(page, "Roman");
      assert.equal(await page.getByTestId("empty-text").innerText(), "No notebooks match your search.");
      await search(page, "");

      await page.locator("body").click({ position: { x: 5, y: 300 } });
      await page.keyboard.press("Control+n");
      const dialog = page.getByRole("dialog", { name: "New notebook" });
      await dialog.waitFor();
      await page.keyboard.type("#Physics $1");
      assert.equal(await dialog.getByPlaceholder("e.g. Lecture notes").inputValue(), "Physics 1");
      await page.keyboard.press("Enter");
      await page.keyboard.type("Science");
      await page.keyboard.press("Enter");
      const panel = page.getByTestId("editor-panel");
      await panel.waitFor();
      const created = (await invoke(env, "list_notes")).find((n) => n.title === "Physics 1");
      assert.ok(created, "the notebook was saved");
      assert.equal(created.kind, "folder");
      assert.equal(created.subject, "Science");
      assert.equal(await panel.getAttribute("data-folder-id"), created.id);
      assert.equal(await panel.getAttribute("data-note-id"), "");
    } finally {
      await app.close();
    }
  });

  it("groups by subject with No subject last, and Escape closes the menu, the selection, the group, then the query", async () => {
    const app = await openApp(seedLibrary);
    try {
      const { page } = app;
      await waitForCards(page);
      await page.keyboard.press("Control+Shift+F");
      const tiles = page.locator('[data-testid="home-list"] button');
      await tiles.first().waitFor();
      const names = await tiles.evaluateAll((els) => els.map((el) => el.querySelector("span")?.textContent));
      assert.deepEqual(names, ["Biology", "History", "Physics", "No subject"]);
      assert.equal(await tiles.first().getAttribute("title"), 'Open the 3 pages in "Biology"');

      await tiles.first().click();
      assert.equal(await page.getByTestId("group-title").innerText(), "Biology");
      assert.deepEqual([...(await cardTitles(page))].sort(), ["Cell biology lab", "Lecture notes"]);

      await search(page, "#lab");
      const card = page.locator('[data-testid="note-card"]').first();
      await card.click({ modifiers: ["Control"] });
      assert.equal(await page.getByTestId("selection-bar").isVisible(), true);
      await card.click({ button: "right" });
      await page.getByTestId("context-menu").waitFor();

      await page.locator("body").click({ position: { x: 5, y: 300 }, button: "middle" }).catch(() => {});
      await page.keyboard.press("Escape");
      assert.equal(await page.getByTestId("context-menu").count(), 0);
      assert.equal(await page.getByTestId("selection-bar").count(), 1);
      await page.keyboard.press("Escape");
      assert.equal(await page.getByTestId("selection-bar").count(), 0);
      await page.locator("body").click({ position: { x: 5, y: 300 } });
      await page.keyboard.press("Escape");
      assert.equal(await page.getByTestId("group-title").count(), 0);
      assert.equal(await page.getByLabel("Search", { exact: true }).inputValue(), "#lab");
      await page.keyboard.press("Escape");
      assert.equal(await page.getByLabel("Search", { exact: true }).inputValue(), "");
    } finally {
      await app.close();
    }
  });

  it("puts a page marked favourite first, and typing on a focused card starts a search", async () => {
    const app = await openApp(seedLibrary);
    try {
      const { page } = app;
      await waitForCards(page);
      const card = page.locator('[data-testid="note-card"]', { hasText: "Loose thought" }).locator("..");
      await card.getByRole("button", { name: "More actions" }).click();
      await page.getByRole("menuitem", { name: "Favorite" }).click();
      await page.waitForFunction(() => document.querySelector('[data-testid="card-title"]')?.textContent === "Loose thought");
      assert.equal(await card.getByTestId("favorite-star").count(), 1);

      await page.locator('[data-testid="note-card"]').first().focus();
      await page.keyboard.type("Rom");
      assert.equal(await page.getByLabel("Search", { exact: true }).inputValue(), "Rom");
      await page.waitForTimeout(450);
      assert.deepEqual(await cardTitles(page), ["Roman roads"]);
    } finally {
      await app.close();
    }
  });

  it("deletes a notebook after confirming the exact question", async () => {
    const app = await openApp(seedLibrary);
    try {
      const { page, env } = app;
      await waitForCards(page);
      const card = page.locator('[data-testid="note-card"]', { hasText: "Lecture notes" }).locator("..");
      await card.getByRole("button", { name: "More actions" }).click();
      await page.getByRole("menuitem", { name: "Delete" }).click();
      const dialog = page.getByRole("dialog", { name: 'Delete notebook "Lecture notes"?' });
      await dialog.waitFor();
      assert.match(await dialog.innerText(), /Its 2 pages will be deleted too\. You can restore it from the Recycle Bin \(Settings → Storage\)\./);
      await dialog.getByRole("button", { name: "Delete" }).click();
      await page.waitForFunction(() => ![...document.querySelectorAll('[data-testid="card-title"]')].some((el) => el.textContent === "Lecture notes"));
      assert.ok(!(await invoke(env, "list_notes")).some((n) => n.title === "Lecture notes"));
    } finally {
      await app.close();
    }
  });

  it("looks finished in light and dark with a few dozen notes", async () => {
    const subjects = ["Biology", "History", "Physics", "Literature", ""];
    const tags = [["exam"], ["reading", "urgent"], [], ["lab"], ["ideas"]];
    const app = await openApp(async (env) => {
      const nb = await saveNote(env, { ...pageInput("Thesis chapters", { subject: "Literature" }), kind: "folder", wrap: false });
      const nb2 = await saveNote(env, { ...pageInput("Lab journal", { subject: "Biology" }), kind: "folder", wrap: false });
      for (let i = 0; i < 32; i++) {
        const folder = i % 8 === 0 ? nb.id : i % 9 === 0 ? nb2.id : "";
        await saveNote(env, pageInput(`${["Cell division", "The Roman republic", "Wave functions", "Reading list", "Ideas"][i % 5]} ${i + 1}`, folder ? { folder } : { subject: subjects[i % 5], tags: tags[i % 5], favorite: i % 7 === 1 }));
      }
    });
    try {
      const { page } = app;
      await waitForCards(page);
      const dir = screenshotDir();
      await page.screenshot({ path: join(dir, "home-light.png") });
      await page.evaluate(() => localStorage.setItem("quillnests:themeMode", "dark"));
      await page.reload();
      await waitForCards(page);
      assert.equal(await page.evaluate(() => document.documentElement.classList.contains("dark")), true);
      await page.screenshot({ path: join(dir, "home-dark.png") });
      await page.keyboard.press("Control+Shift+D");
      await page.waitForTimeout(150);
      await page.screenshot({ path: join(dir, "home-notebooks-dark.png") });
      await page.keyboard.press("Control+Shift+D");

      // Back from a page far down the list, Home scrolls to where it was.
      const list = page.getByTestId("home-list");
      await list.evaluate((el) => (el.scrollTop = el.scrollHeight));
      await page.waitForTimeout(150);
      const last = page.locator('[data-testid="note-card"]').last();
      const title = await last.getByTestId("card-title").innerText();
      const offset = await list.evaluate((el) => el.scrollTop);
      assert.ok(offset > 200, "the list scrolls");
      await last.click();
      await page.getByTestId("editor-panel").waitFor();
      await page.keyboard.press("Escape");
      await waitForCards(page);
      await page.waitForTimeout(150);
      assert.equal(await list.evaluate((el) => el.scrollTop), offset);
      const card = page.locator('[data-testid="note-card"]', { hasText: title });
      const [box, area] = [await card.boundingBox(), await list.boundingBox()];
      assert.ok(box.y >= area.y && box.y + box.height <= area.y + area.height, "the card is in view");
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("keeps card menus, the context menu and their Download lists inside a small window, in light and dark", async () => {
    const viewport = { width: 700, height: 520 };
    const app = await openApp(async (env) => {
      for (let i = 1; i <= 12; i++) await saveNote(env, pageInput(`Page ${i}`, { subject: i % 2 ? "Biology" : "", tags: i % 3 ? ["lab"] : [] }));
    }, viewport);
    const inside = async (testId, what) => {
      const box = await app.page.getByTestId(testId).boundingBox();
      assert.ok(box, `${what} is shown`);
      const within = box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width && box.y + box.height <= viewport.height;
      assert.ok(within, `${what} ${JSON.stringify(box)} lies inside the ${viewport.width} × ${viewport.height} window`);
    };
    try {
      const { page } = app;
      await waitForCards(page);
      // The lowest card whose menu button is on screen: its menu has no room below.
      const lowest = await page.evaluate(() => {
        const area = document.querySelector('[data-testid="home-list"]').getBoundingClientRect();
        let best = null;
        for (const card of document.querySelectorAll('[data-testid="note-card"]')) {
          const button = card.parentElement.querySelector('[aria-label="More actions"]').getBoundingClientRect();
          if (button.bottom <= area.bottom && (!best || button.top > best.top)) best = { id: card.dataset.id, top: button.top };
        }
        return best;
      });
      assert.ok(lowest && lowest.top > viewport.height - 150, "a card's menu button sits near the bottom edge");
      const moreActions = page.locator(`[data-testid="note-card"][data-id="${lowest.id}"]`).locator("..").getByRole("button", { name: "More actions" });
      for (const scheme of ["light", "dark"]) {
        await page.emulateMedia({ colorScheme: scheme });
        if (scheme === "light") {
          await moreActions.click();
          await page.getByRole("menuitem", { name: /Download/ }).hover();
        } else {
          // From the keyboard: the menu follows its button, so Tab goes into it.
          await moreActions.focus();
          await page.keyboard.press("Enter");
          await page.keyboard.press("Tab");
          assert.equal(await page.evaluate(() => document.activeElement?.textContent), "Favorite");
          await page.keyboard.press("Tab");
          await page.keyboard.press("ArrowRight");
          assert.equal(await page.evaluate(() => document.activeElement?.closest('[data-testid="download-menu"]') !== null), true);
        }
        await inside("card-menu", "the card menu");
        await inside("download-menu", "its Download list");
        assert.equal(await page.getByTestId("card-menu").getAttribute("data-placement"), "up");
        await page.screenshot({ path: join(screenshotDir(), `home-card-menu-${scheme}.png`) });
        // Escape closes the innermost menu first: the Download list holding the focus, then the card's.
        if (scheme === "dark") {
          await page.keyboard.press("Escape");
          assert.equal(await page.getByTestId("download-menu").count(), 0);
        }
        await page.keyboard.press("Escape");
        assert.equal(await page.getByTestId("card-menu").count(), 0);

        await page.mouse.click(viewport.width - 30, viewport.height - 12, { button: "right" });
        await page.getByRole("menuitem", { name: /Download/ }).hover();
        await inside("context-menu", "the context menu");
        await inside("download-menu", "its Download list");
        await page.screenshot({ path: join(screenshotDir(), `home-context-menu-${scheme}.png`) });
        await page.keyboard.press("Escape");
        await page.keyboard.press("Escape");
      }
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });
});
