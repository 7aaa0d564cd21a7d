// Page editor benchmarks in Chromium against `quillnest serve` with 10,000 generated notes:
// a click on a card to an editable 20 KB body (the first time, while the editor's code loads,
// and again afterwards), Ctrl+O to the quick switcher's first rows, and the export of a
// 100-page notebook to Markdown from Home against the same export_note calls made one after
// another straight against the host (the notebook's page list included, as the export asks for it).
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { isolatedEnv, launchBrowser, startHost } from "../e2e/support/harness.mjs";

const COUNT = Number(process.env.QN_BENCH_NOTES ?? 10000);
const REPS = Number(process.env.QN_BENCH_REPS ?? 3);
const EXPORT_PAGES = 100;

function random(seed) {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const rand = random(8022026);
const hex = (n) => Array.from({ length: n }, () => Math.floor(rand() * 16).toString(16)).join("");
const uuid = () => `${hex(8)}-${hex(4)}-4${hex(3)}-${"89ab"[Math.floor(rand() * 4)]}${hex(3)}-${hex(12)}`;
const WORDS = ["alpha", "biology", "cell", "delta", "echo", "forest", "gamma", "harbor", "iris", "jasper", "kepler", "lumen", "meadow", "nova", "orbit", "prism"];
const word = () => WORDS[Math.floor(rand() * WORDS.length)];

function writeNote(dir, { id, title, body, kind = "", folder = "", stamp = "2026-03-01T10:00:00Z" }) {
  const lines = ["---", `id: ${id}`, `title: '${title}'`, "subject: ''", "tags: []", ...(kind ? [`kind: ${kind}`] : []), ...(folder ? [`folder: ${folder}`] : []), "language: en", "font: Inter", "favorite: false", "wrap: true", "preview: false", "sidebar: ''", "cursor: 0", `createdAt: ${stamp}`, `updatedAt: ${stamp}`, "---", body, ""];
  writeFileSync(join(dir, `${id}.md`), lines.join("\n"));
}

/** A realistic 20 KB page: headings, paragraphs, lists, a table and a code block. */
function longBody() {
  const parts = [];
  let size = 0;
  for (let s = 0; size < 20000; s++) {
    const block = [
      `## Section ${s} ${word()}`,
      Array.from({ length: 40 }, word).join(" ") + ` **${word()}** and *${word()}*.`,
      `- ${word()} ${word()}\n- ${word()} [link](https://example.org/${s})\n- [ ] ${word()} task`,
      s % 4 === 0 ? `| a | b |\n| --- | --- |\n| ${word()} | ${word()} |` : `> ${Array.from({ length: 12 }, word).join(" ")}`,
      s % 5 === 0 ? "```js\nconst x = " + s + ";\n```" : Array.from({ length: 30 }, word).join(" "),
    ].join("\n\n");
    parts.push(block);
    size += block.length;
  }
  return parts.join("\n\n");
}

function generate(home) {
  const dir = join(home, "Documents/Quillnest/notes");
  mkdirSync(dir, { recursive: true });
  const exportSet = uuid();
  writeNote(dir, { id: exportSet, title: "Export set", body: "", kind: "folder", stamp: "2026-12-01T00:00:00Z" });
  for (let i = 0; i < EXPORT_PAGES; i++) writeNote(dir, { id: uuid(), title: `Export page ${i}`, body: `Page ${i}\n\n${Array.from({ length: 80 }, word).join(" ")}`, folder: exportSet });
  writeNote(dir, { id: uuid(), title: "Long page", body: longBody(), stamp: "2026-12-02T00:00:00Z" });
  for (let i = EXPORT_PAGES + 2; i < COUNT; i++) writeNote(dir, { id: uuid(), title: `${word()} ${word()} ${i}`, body: `Body ${i} ${word()} ${word()}.` });
  return exportSet;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const row = (r) => console.log("BENCH " + JSON.stringify({ unit: "ms", ...r }));
const failed = (workload, target, limit, error) => row({ workload, ours: null, anchor: null, target, limit, error: String(error?.message ?? error).split("\n")[0] });

/** Searches for a title and waits until the settled list shows that card first. */
async function showCard(page, title) {
  const box = page.getByLabel("Search", { exact: true });
  await box.fill(title);
  await page.waitForFunction(
    (title) =>
      document.querySelector('[data-testid="home-list"]')?.getAttribute("aria-busy") === "false" &&
      document.querySelector('[data-testid="note-card"] [data-testid="card-title"]')?.textContent === title,
    title,
    { timeout: 60000 },
  );
}

/** Click on the card → an editable body holding the page's text. */
async function clickToEditable(page, title) {
  await showCard(page, title);
  await page.evaluate(() => {
    window.__qnEditable = new Promise((resolve) => {
      let start = 0;
      document.addEventListener("click", () => (start = performance.now()), { capture: true, once: true });
      const done = () => {
        const body = document.querySelector('.ProseMirror[contenteditable="true"]');
        if (start && body && body.textContent.length > 10000) {
          watch.disconnect();
          resolve(performance.now() - start);
        }
      };
      const watch = new MutationObserver(done);
      watch.observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ["contenteditable"] });
      setTimeout(() => resolve(Number.NaN), 60000);
    });
  });
  await page.locator('[data-testid="note-card"]', { hasText: title }).first().click();
  const ms = await page.evaluate(() => window.__qnEditable);
  if (Number.isNaN(ms)) throw new Error("the body did not become editable");
  return ms;
}

async function backHome(page) {
  await page.keyboard.press("Escape");
  await page.waitForSelector('[data-testid="note-card"]', { timeout: 60000 });
}

const data = isolatedEnv();
let host;
let browser;
try {
  const exportSet = generate(data.home);
  host = await startHost(data.env);
  browser = await launchBrowser({ width: 1280, height: 860 });
  const { page } = browser;
  const load = async () => {
    await page.goto(host.url);
    await page.waitForSelector('[data-testid="note-card"]', { timeout: 180000 });
  };
  await load();

  const cold = [];
  const warm = [];
  const switcher = [];
  try {
    for (let i = 0; i < REPS; i++) {
      await page.reload();
      await page.waitForSelector('[data-testid="note-card"]', { timeout: 180000 });
      cold.push(await clickToEditable(page, "Long page"));
      await backHome(page);
      warm.push(await clickToEditable(page, "Long page"));
      // Ctrl+O on the open page → the switcher's first rows.
      await page.waitForTimeout(300);
      await page.evaluate(() => {
        window.__qnSwitcher = new Promise((resolve) => {
          let start = 0;
          const onKey = (e) => {
            if (e.key.toLowerCase() !== "o") return;
            start = performance.now();
            window.removeEventListener("keydown", onKey, true);
          };
          window.addEventListener("keydown", onKey, true);
          const watch = new MutationObserver(() => {
            if (start && document.querySelector('[data-testid="switcher-row"]')) {
              watch.disconnect();
              resolve(performance.now() - start);
            }
          });
          watch.observe(document.body, { subtree: true, childList: true });
        });
      });
      await page.keyboard.press("Control+o");
      switcher.push(await page.evaluate(() => window.__qnSwitcher));
      await page.keyboard.press("Escape");
      await backHome(page);
    }
    row({ workload: "Page editor: card click → editable 20 KB body, first time (code loads)", ours: +median(cold).toFixed(1), anchor: null, target: "≤ 400 ms", limit: { max: 400 } });
    row({ workload: "Page editor: card click → editable 20 KB body, again", ours: +median(warm).toFixed(1), anchor: null, target: "≤ 150 ms", limit: { max: 150 } });
    row({ workload: `Page editor: Ctrl+O → first switcher rows, ${COUNT} notes`, ours: +median(switcher).toFixed(1), anchor: null, target: "≤ 50 ms", limit: { max: 50 } });
  } catch (error) {
    failed("Page editor: card click → editable 20 KB body", "≤ 400 ms / ≤ 150 ms", { max: 400 }, error);
  }

  const exportTarget = "≤ 1.2× anchor";
  try {
    const ours = [];
    const anchors = [];
    for (let i = 0; i < REPS; i++) {
      await showCard(page, "Export set");
      // The card's menu, then its Download list opened from the keyboard with the first format
      // focused, then Enter on ".md": every step waits for the state it needs, not for a clock.
      const card = page.locator('[data-testid="note-card"]', { hasText: "Export set" }).first();
      await card.locator("xpath=..").getByRole("button", { name: "More actions" }).click();
      const download = page.getByTestId("card-menu").getByRole("menuitem", { name: /Download/ });
      await download.focus();
      await download.press("ArrowRight");
      await page.waitForFunction(() => document.activeElement?.closest('[data-testid="download-menu"]') && document.activeElement.textContent.includes(".md"));
      await page.evaluate(() => {
        window.__qnExport = new Promise((resolve) => {
          let start = 0;
          document.addEventListener("keydown", (e) => e.key === "Enter" && (start = performance.now()), { capture: true, once: true });
          const watch = new MutationObserver(() => {
            const notice = [...document.querySelectorAll('[role="status"]')].find((n) => /^Saved \d+ \.md files/.test(n.textContent ?? ""));
            if (start && notice) {
              watch.disconnect();
              resolve(performance.now() - start);
            }
          });
          watch.observe(document.body, { subtree: true, childList: true, characterData: true });
          setTimeout(() => resolve(Number.NaN), 120000);
        });
      });
      await page.keyboard.press("Enter");
      const ms = await page.evaluate(() => window.__qnExport);
      if (Number.isNaN(ms)) throw new Error("no notice of the saved files came within 2 minutes");
      ours.push(ms);
      anchors.push(
        await page.evaluate(async (folder) => {
          const call = async (command, args) => {
            const r = await fetch(`/__ipc/${command}`, { method: "POST", headers: { "X-Quillnest-Invoke": "1", "Content-Type": "application/json" }, body: JSON.stringify(args) });
            if (!r.ok) throw new Error(await r.text());
            return r.json();
          };
          // The same calls as the export: the notebook's pages, then each page's file.
          const start = performance.now();
          const pages = await call("list_folder_pages", { folder });
          for (const p of pages) await call("export_note", { id: p.id });
          return performance.now() - start;
        }, exportSet),
      );
      // The next export is timed from a page without this one's notice.
      await page.waitForFunction(() => ![...document.querySelectorAll('[role="status"]')].some((n) => /^Saved /.test(n.textContent ?? "")), null, { timeout: 60000 });
    }
    row({ workload: `Export from Home: ${EXPORT_PAGES} pages to .md`, ours: +median(ours).toFixed(1), anchor: +median(anchors).toFixed(1), target: exportTarget, limit: { ratio: 1.2 } });
  } catch (error) {
    failed(`Export from Home: ${EXPORT_PAGES} pages to .md`, exportTarget, { ratio: 1.2 }, error);
  }
} finally {
  await browser?.close();
  host?.stop();
  data.cleanup();
}
