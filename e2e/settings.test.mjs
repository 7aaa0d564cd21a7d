// Settings and the Recycle Bin in Chromium against `quillnest serve`: the tabs, appearance
// settings applied and kept, autostart's file, the storage figures, the Recycle Bin's actions
// on the files, the updater's error state, and screenshots in light and dark.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { mkdirSync } from "node:fs";
import { ROOT, invoke, missingPrerequisite, openApp, pageInput, readSettings, saveNote } from "./support/harness.mjs";

/** Screenshots go to this tree's build folder, whichever host runs the tests. */
function screenshotDir() {
  const dir = join(ROOT, "build/screenshots");
  mkdirSync(dir, { recursive: true });
  return dir;
}

/** Sizes as the views write them ("1023 B", "1.5 KB", "100 KB"). */
function sizeText(bytes) {
  if (bytes < 1024) return `${bytes} B`;
  const units = ["KB", "MB", "GB", "TB"];
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit++;
  }
  return `${value >= 100 ? value.toFixed(0) : value.toFixed(1)} ${units[unit]}`;
}

const missing = await missingPrerequisite();
if (missing) throw new Error(`end-to-end tests cannot run: ${missing}`);

const ready = (page) => page.waitForSelector('[data-testid="note-card"], [data-testid="empty-text"]');
const dialog = (page) => page.getByRole("dialog", { name: "Settings" });

async function openSettings(page, how = "button") {
  if (how === "keys") await page.keyboard.press("Control+,");
  else await page.getByTestId("settings-button").click();
  await dialog(page).waitFor();
}
const tab = (page, name) => dialog(page).getByRole("tab", { name }).click();

/** Every file below a folder, as paths relative to it. */
function filesUnder(dir, prefix = "") {
  if (!existsSync(dir)) return [];
  return readdirSync(dir).flatMap((name) => {
    const full = join(dir, name);
    return statSync(full).isDirectory() ? filesUnder(full, `${prefix}${name}/`) : [`${prefix}${name}`];
  });
}
/** Waits up to 10 s for a condition on disk. */
async function until(condition, what) {
  for (let i = 0; i < 100 && !condition(); i++) await new Promise((resolve) => setTimeout(resolve, 100));
  assert.ok(condition(), what);
}
const docs = (home) => join(home, "Documents/Quillnest");
const filesNamed = (home, id) => filesUnder(docs(home)).filter((path) => path.includes(id));

/** Three pages and a notebook with two pages, all deleted into the Recycle Bin. */
async function seedBin(env) {
  const ids = {};
  for (const title of ["Alpha", "Beta", "Gamma"]) {
    ids[title] = (await saveNote(env, pageInput(title, { body: `Text of ${title}\n\n![pic](assets/x.png) and [a link](https://x.example)` }))).id;
  }
  const notebook = await saveNote(env, { ...pageInput("Biology"), kind: "folder" });
  ids.Biology = notebook.id;
  await saveNote(env, pageInput("Cells", { folder: notebook.id }));
  await saveNote(env, pageInput("Plants", { folder: notebook.id }));
  await saveNote(env, pageInput("Kept page"));
  for (const id of Object.values(ids)) await invoke(env, "delete_note", { id });
  return ids;
}

describe("Settings", () => {
  it("opens every tab; theme, accent and opacity apply at once and survive a restart", async () => {
    const app = await openApp();
    try {
      const { page, home } = app;
      await ready(page);
      await openSettings(page, "keys");
      for (const name of ["Appearance", "Preferences", "Storage", "Updates", "About"]) {
        await tab(page, name);
        await dialog(page).getByRole("heading", { name, exact: true }).waitFor();
      }
      await dialog(page).getByText("Version 1.1.0").waitFor();
      await tab(page, "Appearance");
      await dialog(page).getByRole("button", { name: "Dark" }).click();
      await dialog(page).getByRole("radio", { name: "Rose" }).click();
      const slider = dialog(page).getByRole("slider", { name: "Home page opacity" });
      await slider.focus();
      for (let i = 0; i < 10; i++) await page.keyboard.press("ArrowLeft");
      const applied = () =>
        page.evaluate(() => ({
          dark: document.documentElement.classList.contains("dark"),
          accent: document.documentElement.style.getPropertyValue("--accent-600").trim(),
          opacity: document.documentElement.style.getPropertyValue("--home-opacity"),
        }));
      assert.deepEqual(await applied(), { dark: true, accent: "225 29 72", opacity: "0.9" });
      await page.keyboard.press("Escape");
      await dialog(page).waitFor({ state: "hidden" });

      await new Promise((resolve) => setTimeout(resolve, 400));
      const saved = readSettings(home);
      assert.equal(saved["quillnests:themeMode"], "dark");
      assert.equal(saved["quillnests:accent"], "rose");
      assert.equal(saved["quillnests:homeOpacity"], "90");

      // A new start of the page gets the stored values from the host and applies them.
      await page.evaluate(() => localStorage.clear());
      await page.reload();
      await ready(page);
      assert.deepEqual(await applied(), { dark: true, accent: "225 29 72", opacity: "0.9" });
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("the autostart switch writes and removes the autostart entry; the font drop-down filters and stars", async () => {
    const app = await openApp();
    try {
      const { page, home } = app;
      const entry = join(home, ".config/autostart/quillnest.desktop");
      await ready(page);
      await openSettings(page);
      await tab(page, "Preferences");
      const toggle = dialog(page).getByRole("switch", { name: "Toggle start on system startup" });
      await toggle.click();
      await until(() => existsSync(entry), "autostart entry written");
      assert.equal((await invoke(app.env, "get_autostart")), true);
      await toggle.click();
      await until(() => !existsSync(entry), "autostart entry removed");
      assert.equal(await toggle.getAttribute("aria-checked"), "false");

      await dialog(page).getByRole("button", { name: "Default font" }).click();
      // The filter field takes the focus on the next frame.
      await page.waitForFunction(() => document.activeElement?.getAttribute("placeholder") === "Search…");
      await page.keyboard.type("mono");
      const menu = page.getByTestId("select-menu");
      await menu.getByRole("option", { name: /Roboto Mono/ }).hover();
      await menu.getByRole("button", { name: "Favorite Roboto Mono" }).click();
      const labels = await menu.getByRole("option").allInnerTexts();
      assert.deepEqual(labels.map((l) => l.trim()), ["Roboto Mono", "JetBrains Mono", "IBM Plex Mono"]);
      // Pointing highlights a row: the pointer leaves the menu, and the keys move from the top.
      await page.mouse.move(1, 1);
      for (const key of ["ArrowUp", "ArrowUp", "ArrowDown", "Enter"]) await page.keyboard.press(key);
      await menu.waitFor({ state: "detached" });
      assert.equal(await page.evaluate(() => localStorage.getItem("quillnests:defaultFont")), "JetBrains Mono");
      assert.equal(await page.evaluate(() => localStorage.getItem("quillnests:favoriteFonts")), '["Roboto Mono"]');
      assert.ok(await dialog(page).isVisible(), "Escape and Enter in the menu leave Settings open");
    } finally {
      await app.close();
    }
  });

  it("sets a background from a file and from the gallery; removing it clears Home's layer and the preview", async () => {
    // A 1 × 1 PNG.
    const png = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==", "base64");
    const app = await openApp(async (env) => {
      await invoke(env, "save_asset", { data: [...png], ext: "png" });
    });
    try {
      const { page, home } = app;
      const backgrounds = () => filesUnder(join(docs(home), "backgrounds"));
      await ready(page);
      await openSettings(page);
      await page.getByTestId("background-file-home").setInputFiles({ name: "sky.png", mimeType: "image/png", buffer: png });
      await page.getByTestId("background-preview-home").waitFor();
      await page.getByTestId("home-background").waitFor({ state: "attached" });
      await dialog(page).getByRole("button", { name: "Change…" }).waitFor();
      await dialog(page).getByRole("button", { name: "Remove" }).click();
      await page.getByTestId("background-preview-home").waitFor({ state: "detached" });
      await page.getByTestId("home-background").waitFor({ state: "detached" });
      await until(() => backgrounds().length === 0, "the background file is removed");

      // The editor slot from the gallery: the stored picture's bytes, its extension kept.
      await dialog(page).getByRole("button", { name: "From gallery…" }).nth(1).click();
      const gallery = page.getByRole("dialog", { name: "Choose an uploaded image" });
      await gallery.getByRole("button", { name: /^assets\/.*\.png$/ }).click();
      await gallery.waitFor({ state: "detached" });
      await page.getByTestId("background-preview-editor").waitFor();
      await until(() => backgrounds().length === 1, "one background file");
      const [saved] = backgrounds();
      assert.match(saved, /\.png$/);
      assert.deepEqual(readFileSync(join(docs(home), "backgrounds", saved)), png);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  it("shows the updater's error when the update server cannot be reached", async () => {
    // Every request of the host goes through a proxy on a loopback port where nothing listens.
    const app = await openApp(async (env) => {
      env.https_proxy = env.HTTPS_PROXY = env.http_proxy = "http://127.0.0.1:9";
    });
    try {
      const { page } = app;
      await ready(page);
      await openSettings(page);
      await tab(page, "Updates");
      const text = dialog(page).getByTestId("update-text");
      assert.match(await text.innerText(), /^Checks \S+ and downloads the newest version in the background\.$/);
      await dialog(page).getByRole("button", { name: "Get latest version" }).click();
      await dialog(page).getByRole("button", { name: "Try again" }).waitFor({ timeout: 30000 });
      const message = await text.innerText();
      assert.ok(message.length > 0 && !message.startsWith("Checks"), message);
      // The state belongs to the window, not to the dialog.
      await page.keyboard.press("Escape");
      await openSettings(page);
      assert.equal(await text.innerText(), message);
    } finally {
      await app.close();
    }
  });
});

describe("Storage and the Recycle Bin", () => {
  it("shows the host's figures and acts on deleted items; screenshots in light and dark", async () => {
    let ids;
    const app = await openApp(async (env) => {
      ids = await seedBin(env);
    });
    try {
      const { page, home, env } = app;
      await ready(page);
      const usage = await invoke(env, "get_storage_usage");
      await openSettings(page);
      await tab(page, "Storage");
      await page.getByTestId("storage-panel").waitFor();
      assert.equal(await page.getByTestId("storage-total").innerText(), sizeText(usage.total));
      for (const category of usage.categories) {
        const row = page.getByTestId(`legend-${category.id}`);
        assert.match(await row.innerText(), new RegExp(`^${category.count} `, "m"));
        assert.equal(await row.getByTestId("legend-size").innerText(), sizeText(category.bytes));
      }
      const trash = usage.categories.find((c) => c.id === "trash");
      assert.match(await page.getByTestId("recycle-bin-line").innerText(), new RegExp(`^${trash.count} deleted items · `));
      const ring = await page.getByTestId("ring-chart").getAttribute("aria-label");
      assert.match(ring, /^Storage by category\. Total .+\. Pages .+, Notebooks .+, Images .+, Media .+, Recycle Bin .+, Other .+\.$/);

      await page.getByTestId("open-recycle-bin").click();
      const bin = page.getByRole("dialog", { name: "Recycle Bin" });
      await bin.waitFor();
      const rows = bin.getByTestId("trash-row");
      assert.equal(await rows.count(), 4);
      await bin.getByText("2 pages").waitFor();
      await page.screenshot({ path: join(screenshotDir(), "recycle-bin-light.png") });

      // Preview shows plain text.
      await bin.getByRole("button", { name: "Preview Alpha" }).click();
      await page.getByTestId("trash-preview").getByText("Text of Alpha").waitFor();
      assert.match(await page.getByTestId("trash-preview").innerText(), /\[image\] and a link/);
      await page.keyboard.press("Escape");
      await page.getByTestId("trash-preview").waitFor({ state: "detached" });
      assert.ok(await bin.isVisible(), "Escape closed only the preview");

      // Restore Alpha and Beta (Ctrl-click the second).
      await rows.filter({ hasText: "Alpha" }).click();
      await rows.filter({ hasText: "Beta" }).click({ modifiers: ["Control"] });
      await bin.getByRole("button", { name: "Restore (2)" }).click();
      await bin.getByText("Restored 2 items.").waitFor();
      assert.ok(existsSync(join(docs(home), "notes", `${ids.Alpha}.md`)));
      assert.ok(existsSync(join(docs(home), "notes", `${ids.Beta}.md`)));

      // Delete the notebook forever.
      await rows.filter({ hasText: "Biology" }).click();
      await bin.getByRole("button", { name: "Delete forever" }).click();
      const confirm = page.getByRole("dialog", { name: "Delete “Biology” forever?" });
      await confirm.getByText("2 pages inside the notebook will be deleted too. This cannot be undone.").waitFor();
      await confirm.getByRole("button", { name: "Delete forever" }).click();
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="trash-row"]').length === 1);
      assert.deepEqual(filesNamed(home, ids.Biology), []);

      // Empty what is left.
      await bin.getByRole("button", { name: "Empty Recycle Bin" }).click();
      await page.getByRole("dialog", { name: "Empty the Recycle Bin?" }).getByText("1 item will be deleted forever. This cannot be undone.").waitFor();
      await page.getByRole("dialog", { name: "Empty the Recycle Bin?" }).getByRole("button", { name: "Empty Recycle Bin" }).click();
      await bin.getByText("The Recycle Bin is empty.").waitFor();
      assert.deepEqual(filesNamed(home, ids.Gamma), []);
      assert.deepEqual(await invoke(env, "list_trash"), []);

      await page.keyboard.press("Escape");
      await bin.waitFor({ state: "detached" });
      await page.getByTestId("recycle-bin-line").getByText("Nothing deleted").waitFor();
      await page.keyboard.press("Escape");
      await dialog(page).waitFor({ state: "hidden" });
      // Home lists the restored pages.
      await page.getByText("Alpha").first().waitFor();
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });
});

describe("Screenshots", () => {
  it("Settings and the Recycle Bin in light and dark", async () => {
    const app = await openApp(async (env) => {
      await seedBin(env);
      await saveNote(env, pageInput("Reading list", { body: "A page" }));
    });
    try {
      const { page } = app;
      const dir = screenshotDir();
      for (const scheme of ["light", "dark"]) {
        await page.evaluate((mode) => localStorage.setItem("quillnests:themeMode", mode), scheme);
        await page.reload();
        await ready(page);
        await openSettings(page);
        await tab(page, "Appearance");
        await page.screenshot({ path: join(dir, `settings-appearance-${scheme}.png`) });
        await tab(page, "Preferences");
        await page.screenshot({ path: join(dir, `settings-preferences-${scheme}.png`) });
        await tab(page, "Storage");
        await page.getByTestId("storage-panel").waitFor();
        await page.getByTestId("legend-trash").hover();
        await new Promise((resolve) => setTimeout(resolve, 800));
        await page.screenshot({ path: join(dir, `settings-storage-${scheme}.png`) });
        await page.getByTestId("open-recycle-bin").click();
        const bin = page.getByRole("dialog", { name: "Recycle Bin" });
        await bin.waitFor();
        await bin.getByTestId("trash-row").first().click();
        await bin.getByTestId("trash-row").nth(2).click({ modifiers: ["Shift"] });
        await page.screenshot({ path: join(dir, `recycle-bin-${scheme}.png`) });
        await page.keyboard.press("Escape");
        await tab(page, "Updates");
        await page.screenshot({ path: join(dir, `settings-updates-${scheme}.png`) });
        await page.keyboard.press("Escape");
      }
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });
});
