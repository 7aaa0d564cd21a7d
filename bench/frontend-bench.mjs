// Front-end benchmarks in Chromium against `quillnest serve` with 10,000 generated notes:
// navigation → Home's first cards, and keystroke in the search box → updated list beyond the
// 200 ms debounce. Anchors are the raw command round trips measured in the same page.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { isolatedEnv, launchBrowser, startHost } from "../e2e/support/harness.mjs";

const COUNT = Number(process.env.QN_BENCH_NOTES ?? 10000);
const REPS = Number(process.env.QN_BENCH_REPS ?? 3);
const WORDS = ["alpha", "biology", "cell", "delta", "echo", "forest", "gamma", "harbor", "iris", "jasper", "kepler", "lumen", "meadow", "nova", "orbit", "prism", "quartz", "river", "sigma", "tundra", "umber", "vortex", "willow", "xenon", "yonder", "zephyr"];
const SUBJECTS = ["Biology", "History", "Physics", "Literature", "Art", "Mathematics", ""];

/** Seeded generator (mulberry32), so every run sees the same library. */
function random(seed) {
  return () => {
    seed |= 0;
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const quote = (text) => `'${text.replace(/'/g, "''")}'`;
const hex = (rand, n) => Array.from({ length: n }, () => Math.floor(rand() * 16).toString(16)).join("");
const uuid = (rand) => `${hex(rand, 8)}-${hex(rand, 4)}-4${hex(rand, 3)}-${"89ab"[Math.floor(rand() * 4)]}${hex(rand, 3)}-${hex(rand, 12)}`;

/** Writes the note files straight into the notes folder; the host indexes them at start. */
function generate(home, count) {
  const dir = join(home, "Documents/Quillnest/notes");
  mkdirSync(dir, { recursive: true });
  const rand = random(20261215);
  const notebooks = [];
  for (let i = 0; i < count; i++) {
    const id = uuid(rand);
    const notebook = i % 50 === 0;
    const folder = !notebook && notebooks.length && rand() < 0.3 ? notebooks[Math.floor(rand() * notebooks.length)] : "";
    const pick = () => WORDS[Math.floor(rand() * WORDS.length)];
    const title = `${pick()} ${pick()} ${i}`;
    const subject = folder ? "" : SUBJECTS[Math.floor(rand() * SUBJECTS.length)];
    const tags = folder || notebook ? [] : [pick(), pick()].slice(0, Math.floor(rand() * 3));
    const stamp = new Date(Date.UTC(2026, 0, 1) + Math.floor(rand() * 300 * 86400) * 1000).toISOString().slice(0, 19) + "Z";
    const lines = [
      "---",
      `id: ${id}`,
      `title: ${quote(title)}`,
      `subject: ${quote(subject)}`,
      tags.length ? `tags:\n${[...new Set(tags)].map((t) => `- ${t}`).join("\n")}` : "tags: []",
      ...(notebook ? ["kind: folder"] : []),
      ...(folder ? [`folder: ${folder}`] : []),
      "language: en",
      "font: Inter",
      `favorite: ${rand() < 0.02}`,
      "wrap: true",
      "preview: false",
      "sidebar: ''",
      "cursor: 0",
      `createdAt: ${stamp}`,
      `updatedAt: ${stamp}`,
      "---",
      `Body of ${title} with some ${pick()} words.`,
      "",
    ];
    writeFileSync(join(dir, `${id}.md`), lines.join("\n"));
    if (notebook) notebooks.push(id);
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const row = (workload, ours, anchor, target, note) =>
  console.log("BENCH " + JSON.stringify({ workload, ours: +ours.toFixed(1), anchor: +anchor.toFixed(1), unit: "ms", target, note }));

async function commandTime(page, command, args) {
  return page.evaluate(
    async ({ command, args }) => {
      const start = performance.now();
      const response = await fetch(`/__ipc/${command}`, {
        method: "POST",
        headers: { "X-Quillnest-Invoke": "1", "Content-Type": "application/json" },
        body: JSON.stringify(args),
      });
      await response.json();
      return performance.now() - start;
    },
    { command, args },
  );
}

const data = isolatedEnv();
let host;
let browser;
try {
  generate(data.home, COUNT);
  host = await startHost(data.env);
  browser = await launchBrowser({ width: 1280, height: 860 });
  const { page } = browser;
  // Records when the first card appears, measured from the start of the navigation, and says
  // so on the console. The load is awaited through that message only: waiting for the page's
  // load event and then polling with an evaluated function would run the driver's own script
  // in the page while Home is still starting, and time it as Home's.
  await page.addInitScript(() => {
    const watch = new MutationObserver(() => {
      if (document.querySelector('[data-testid="note-card"]')) {
        window.__qnFirstCard = performance.now();
        watch.disconnect();
        console.log("qn-bench: first card");
      }
    });
    watch.observe(document, { childList: true, subtree: true });
  });
  const firstCard = () => page.waitForEvent("console", { predicate: (m) => m.text() === "qn-bench: first card", timeout: 180000 });
  let shown = firstCard();
  await page.goto(host.url, { waitUntil: "commit" });
  await shown;

  const firstCards = [];
  const frontShare = [];
  const listTimes = [];
  for (let i = 0; i < REPS; i++) {
    shown = firstCard();
    await page.reload({ waitUntil: "commit" });
    await shown;
    const [first, answered] = await page.evaluate(() => [
      window.__qnFirstCard,
      Math.max(...performance.getEntriesByType("resource").filter((e) => e.name.endsWith("/__ipc/list_notes")).map((e) => e.responseEnd)),
    ]);
    firstCards.push(first);
    // The front end's own share: from the list's last byte to the first card on screen.
    frontShare.push(first - answered);
    listTimes.push(await commandTime(page, "list_notes", {}));
  }
  row(`Home first cards, ${COUNT} notes (navigation → cards)`, median(firstCards), median(listTimes), "≤ 300 ms", "anchor: list_notes round trip");
  row(`Home first cards, ${COUNT} notes (list answered → cards)`, median(frontShare), median(listTimes), "≤ 300 ms", "front end's share only");

  const box = page.getByLabel("Search", { exact: true });
  const beyond = [];
  const afterAnswers = [];
  const searchTimes = [];
  for (let i = 0; i < REPS; i++) {
    const letter = "qxzjk"[i];
    // Clear the box and let the full list come back before the measured keystroke.
    await box.fill("");
    await page.waitForTimeout(300);
    await page.waitForFunction(() => document.querySelector('[data-testid="home-list"]').getAttribute("aria-busy") === "false", null, { timeout: 180000 });
    // Watch the list, then press the next letter. The list is done when a load that began
    // after the key has ended: the commit that clears aria-busy also puts the new cards on screen.
    await page.evaluate(() => {
      const list = document.querySelector('[data-testid="home-list"]');
      window.__qnSearch = new Promise((resolve) => {
        let start = 0;
        let sawBusy = false;
        setTimeout(() => resolve(Number.NaN), 180000);
        document.querySelector('input[aria-label="Search"]').addEventListener("keydown", () => (start = performance.now()), { once: true, capture: true });
        const watch = new MutationObserver(() => {
          if (!start) return;
          if (list.getAttribute("aria-busy") === "true") sawBusy = true;
          else if (sawBusy) {
            watch.disconnect();
            window.__qnSearchAt = performance.now();
            resolve(performance.now() - start);
          }
        });
        watch.observe(list, { attributes: true, attributeFilter: ["aria-busy"] });
      });
    });
    const pressed = await page.evaluate(() => performance.now());
    await box.press(letter);
    const elapsed = await page.evaluate(() => window.__qnSearch);
    const answered = await page.evaluate(
      (after) =>
        Math.max(...performance.getEntriesByType("resource").filter((e) => e.name.includes("/__ipc/") && e.startTime > after).map((e) => e.responseEnd)),
      pressed,
    );
    const changed = await page.evaluate(() => window.__qnSearchAt);
    afterAnswers.push(changed - answered);
    if (Number.isNaN(elapsed)) throw new Error(`the list did not change after typing "${letter}"`);
    beyond.push(elapsed - 200);
    searchTimes.push(await commandTime(page, "search_notes", { text: letter, tags: [], subjects: [] }));
  }
  row(`Home search keystroke → list, ${COUNT} notes (beyond the 200 ms debounce)`, median(beyond), median(searchTimes), "≤ 50 ms", "anchor: search_notes round trip");
  row(`Home search keystroke → list, ${COUNT} notes (answers in → list)`, median(afterAnswers), median(searchTimes), "≤ 50 ms", "front end's share only");
} finally {
  await browser?.close();
  host?.stop();
  data.cleanup();
}
