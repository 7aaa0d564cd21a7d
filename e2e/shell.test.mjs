// The shell in Chromium: zoom keys and badge, accent and colour scheme, the shortcut overlay,
// and preferences reaching the host's settings file.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { missingPrerequisite, openApp, readSettings } from "./support/harness.mjs";

/**
 * Stores preferences as the app does: in local storage and mirrored to the host, whose copy
 * the page receives again at its next start.
 */
async function setPrefs(page, values) {
  await page.evaluate(async (values) => {
    for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
    const prefs = {};
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i);
      if (key.startsWith("quillnests:")) prefs[key] = localStorage.getItem(key);
    }
    const reply = await fetch("/__ipc/save_preferences", {
      method: "POST",
      headers: { "X-Quillnest-Invoke": "1", "Content-Type": "application/json" },
      body: JSON.stringify({ prefs }),
    });
    if (!reply.ok) throw new Error(`save_preferences failed: ${await reply.text()}`);
  }, values);
}

const missing = await missingPrerequisite();
if (missing) throw new Error(`end-to-end tests cannot run: ${missing}`);

const ready = (page) => page.waitForSelector('[data-testid="note-card"], [data-testid="empty-text"]');
const badge = (page) => page.getByTestId("zoom-badge");

describe("Shell", () => {
  it("steps the zoom with keys, shows the badge and stores the factor", async () => {
    const app = await openApp();
    try {
      const { page } = app;
      await ready(page);
      await page.keyboard.press("Control+=");
      await page.waitForFunction(() => document.querySelector('[data-testid="zoom-badge"]')?.textContent === "110%");
      assert.equal(await badge(page).getAttribute("aria-hidden"), "false");
      await page.keyboard.press("Control+=");
      await page.waitForFunction(() => localStorage.getItem("quillnests:zoom") === "1.25");
      assert.equal(await page.evaluate(() => document.documentElement.style.getPropertyValue("--page-zoom")), "1.25");
      await page.keyboard.press("Control+-");
      await page.keyboard.press("Control+-");
      await page.keyboard.press("Control+-");
      await page.waitForFunction(() => localStorage.getItem("quillnests:zoom") === "0.9");
      await page.keyboard.press("Control+0");
      await page.waitForFunction(() => localStorage.getItem("quillnests:zoom") === "1");

      await page.evaluate(() => localStorage.setItem("quillnests:zoom", "5"));
      await page.reload();
      await ready(page);
      assert.equal(await badge(page).getAttribute("aria-hidden"), "true", "no badge for the stored factor at start");
      await page.keyboard.press("Control+=");
      await page.waitForFunction(() => document.querySelector('[data-testid="zoom-badge"]')?.getAttribute("aria-hidden") === "false");
      assert.equal(await badge(page).innerText(), "500%");
      // The badge fades 900 ms after the last change.
      await page.waitForFunction(() => document.querySelector('[data-testid="zoom-badge"]')?.getAttribute("aria-hidden") === "true", null, { timeout: 10000 });
    } finally {
      await app.close();
    }
  });

  it("applies the stored accent and the dark scheme, and follows the system in system mode", async () => {
    const app = await openApp();
    try {
      const { page } = app;
      await ready(page);
      await setPrefs(page, { "quillnests:accent": "rose", "quillnests:themeMode": "dark" });
      await page.reload();
      await ready(page);
      const root = () =>
        page.evaluate(() => ({
          dark: document.documentElement.classList.contains("dark"),
          accent: document.documentElement.style.getPropertyValue("--accent-600"),
        }));
      assert.deepEqual(await root(), { dark: true, accent: "225 29 72" });
      const button = await page.getByRole("button", { name: /New note/ }).evaluate((el) => getComputedStyle(el).backgroundColor);
      assert.equal(button, "rgb(225, 29, 72)");

      await setPrefs(page, { "quillnests:accent": "no-such-accent", "quillnests:themeMode": "system" });
      await page.emulateMedia({ colorScheme: "light" });
      await page.reload();
      await ready(page);
      assert.deepEqual(await root(), { dark: false, accent: "37 99 235" });
      await page.emulateMedia({ colorScheme: "dark" });
      await page.waitForFunction(() => document.documentElement.classList.contains("dark"));
    } finally {
      await app.close();
    }
  });

  it("opens the shortcut overlay with Ctrl+/ and closes it with Escape without clearing the search", async () => {
    const app = await openApp();
    try {
      const { page } = app;
      await ready(page);
      await page.getByLabel("Search", { exact: true }).fill("kept");
      await page.keyboard.press("Control+/");
      const overlay = page.getByRole("dialog", { name: "Keyboard shortcuts" });
      await overlay.waitFor();
      assert.match(await overlay.innerText(), /Ctrl\+\/ or Esc to close/);
      await page.keyboard.press("Escape");
      assert.equal(await overlay.count(), 0);
      assert.equal(await page.getByLabel("Search", { exact: true }).inputValue(), "kept");
    } finally {
      await app.close();
    }
  });

  it("mirrors preferences to the settings file after one debounced save", async () => {
    const app = await openApp();
    try {
      const { page, home } = app;
      await ready(page);
      assert.ok(await page.evaluate(() => "__QUILLNEST_PREFS__" in window), "the host hands the saved preferences to the page");
      const saves = [];
      page.on("request", (request) => {
        if (request.url().endsWith("/__ipc/save_preferences")) saves.push(request.postDataJSON());
      });
      const saved = page.waitForRequest((request) => request.url().endsWith("/__ipc/save_preferences"), { timeout: 10000 });
      // both changes in one task, as a person's two quick keys would be well inside the debounce
      // even when the test machine is slow to deliver them
      await page.evaluate(() => {
        for (const init of [{ key: "D", code: "KeyD", shiftKey: true }, { key: "=", code: "Equal" }])
          window.dispatchEvent(new KeyboardEvent("keydown", { ...init, ctrlKey: true, bubbles: true, cancelable: true }));
      });
      await saved;
      // a second save would follow within the debounce if the two changes were not gathered into one
      await page.waitForTimeout(1000);
      assert.equal(saves.length, 1, "one save for both changes");
      assert.equal(saves[0].prefs["quillnests:homeFolders"], "on");
      assert.equal(saves[0].prefs["quillnests:zoom"], "1.1");
      const settings = readSettings(home);
      assert.ok(settings, "settings.json was written");
      const flat = settings.prefs ?? settings;
      assert.equal(flat["quillnests:homeFolders"], "on");
    } finally {
      await app.close();
    }
  });
});
