// Front-end benchmarks in Chromium against `quillnest serve` with 10,000 generated notes:
// navigation → Home's first cards, cold (the first navigation after the host started, in a
// fresh browser, as at every desktop start) and warm (reloads), and keystroke in the search
// box → updated list beyond the 200 ms debounce, over a fixed mix of queries. Anchors are the
// raw command round trips measured in the same page. A workload that fails prints a failed
// row with the reason.
import { isolatedEnv, launchBrowser, startHost } from "../e2e/support/harness.mjs";
import { notesFolder, random, uuid, writeNote } from "./common/noteFiles.mjs";

const COUNT = Number(process.env.QN_BENCH_NOTES ?? 10000);
const REPS = Number(process.env.QN_BENCH_REPS ?? 3);
const WORDS = ["alpha", "biology", "cell", "delta", "echo", "forest", "gamma", "harbor", "iris", "jasper", "kepler", "lumen", "meadow", "nova", "orbit", "prism", "quartz", "river", "sigma", "tundra", "umber", "vortex", "willow", "xenon", "yonder", "zephyr"];
const SUBJECTS = ["Biology", "History", "Physics", "Literature", "Art", "Mathematics", ""];

/** Writes the note files straight into the notes folder; the host indexes them at start. */
function generate(home, count) {
  const dir = notesFolder(home);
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
    const favorite = rand() < 0.02;
    writeNote(dir, { id, title, subject, tags, notebook, folder, favorite, stamp, body: `Body of ${title} with some ${pick()} words.` });
    if (notebook) notebooks.push(id);
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const p95 = (values) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.round(0.95 * (values.length - 1)))];
const fixed = (v) => (typeof v === "number" && Number.isFinite(v) ? +v.toFixed(1) : null);
const row = (workload, ours, anchor, target, limit, note) => {
  if (!Number.isFinite(ours)) return failed(workload, target, limit, "no figure was measured");
  console.log("BENCH " + JSON.stringify({ workload, ours: fixed(ours), anchor: fixed(anchor), unit: "ms", target, limit, note }));
};
const failed = (workload, target, limit, error) =>
  console.log("BENCH " + JSON.stringify({ workload, ours: null, anchor: null, unit: "ms", target, limit, error }));

async function commandTime(page, command, args) {
  return page.evaluate(
    async ({ command, args }) => {
      const start = performance.now();
      const response = await fetch(`/__ipc/${command}`, {
        method: "POST",
        headers: { "X-Quillnest-Invoke": "1", "Content-Type": "application/json" },
        body: JSON.stringify(args),
      });
      if (!response.ok) throw new Error(`${command} answered ${response.status}`);
      await response.json();
      return performance.now() - start;
    },
    { command, args },
  );
}

// Records when the first card appears, measured from the start of the navigation, and says
// so on the console. The load is awaited through that message only: waiting for the page's
// load event and then polling with an evaluated function would run the driver's own script
// in the page while Home is still starting, and time it as Home's.
async function watchFirstCard(page) {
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
}
const firstCard = (page) => page.waitForEvent("console", { predicate: (m) => m.text() === "qn-bench: first card", timeout: 180000 });

const VIEWPORT = { width: 1280, height: 860 };
const COLD = `Home first cards, ${COUNT} notes, first navigation after start (navigation → cards)`;
const COLD_SHARE = `Home first cards, ${COUNT} notes, first navigation after start (list answered → cards)`;
const WARM = `Home first cards, ${COUNT} notes, reload (navigation → cards)`;
const WARM_SHARE = `Home first cards, ${COUNT} notes, reload (list answered → cards)`;
const KEY_P50 = `Home search keystroke → list, ${COUNT} notes, query mix p50 (beyond the 200 ms debounce)`;
const KEY_P95 = `Home search keystroke → list, ${COUNT} notes, query mix p95 (beyond the 200 ms debounce)`;
const KEY_SHARE = `Home search keystroke → list, ${COUNT} notes, query mix (answers in → list)`;

// The first navigation after each start of the host, in a fresh browser: the host loads its
// in-memory copy of the index and the page compiles the bundle, as at every desktop start.
async function coldStarts(data) {
  const cold = [];
  const lists = [];
  const frontShare = [];
  const firstAnswers = [];
  for (let i = 0; i < REPS; i++) {
    const host = await startHost(data.env);
    let browser;
    try {
      browser = await launchBrowser(VIEWPORT);
      await watchFirstCard(browser.page);
      const shown = firstCard(browser.page);
      await browser.page.goto(host.url, { waitUntil: "commit" });
      await shown;
      // The early list request: when it left and when its last byte was in.
      const [first, sent, answered] = await browser.page.evaluate(() => {
        const list = performance.getEntriesByType("resource").find((e) => e.name.endsWith("/__ipc/list_notes"));
        return [window.__qnFirstCard, list?.startTime ?? Number.NaN, list?.responseEnd ?? Number.NaN];
      });
      cold.push(first);
      frontShare.push(first - answered);
      firstAnswers.push(answered - sent);
      lists.push(await commandTime(browser.page, "list_notes", {}));
    } finally {
      await browser?.close();
      host.stop();
      await new Promise((r) => setTimeout(r, 500));
    }
  }
  row(COLD, median(cold), median(lists), "≤ 600 ms", { max: 600 }, `median of ${REPS} host starts, each with a fresh browser; anchor: warm list_notes round trip`);
  // The front end's share of the cold figure: from the list's last byte to the first card. The
  // anchor is the host's first answer (the early request sent → its last byte in).
  row(COLD_SHARE, median(frontShare), median(firstAnswers), "report only", null, `median of ${REPS} host starts; anchor: the host's first list_notes answer, request sent → last byte`);
}

async function reloads(page) {
  const firstCards = [];
  const frontShare = [];
  const listTimes = [];
  for (let i = 0; i < REPS; i++) {
    const shown = firstCard(page);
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
  row(WARM, median(firstCards), median(listTimes), "≤ 300 ms", { max: 300 }, "anchor: list_notes round trip");
  row(WARM_SHARE, median(frontShare), median(listTimes), "≤ 300 ms", { max: 300 }, "front end's share only");
}

// The queries typed, as what is in the box before the measured key and the key itself:
// common letters, rare letters, two words and a tag.
const MIX = [
  { before: "", key: "e", args: { text: "e", tags: [], subjects: [] } },
  { before: "", key: "a", args: { text: "a", tags: [], subjects: [] } },
  { before: "", key: "r", args: { text: "r", tags: [], subjects: [] } },
  { before: "", key: "q", args: { text: "q", tags: [], subjects: [] } },
  { before: "", key: "x", args: { text: "x", tags: [], subjects: [] } },
  { before: "river ", key: "a", args: { text: "river a", tags: [], subjects: [] } },
  { before: "alpha ", key: "e", args: { text: "alpha e", tags: [], subjects: [] } },
  { before: "#fores", key: "t", args: { text: "", tags: ["forest"], subjects: [] } },
];

async function keystrokes(page) {
  const box = page.getByLabel("Search", { exact: true });
  const beyond = [];
  const afterAnswers = [];
  const searchTimes = [];
  for (let round = 0; round < 2; round++) {
    for (const { before, key, args } of MIX) {
      // Type what comes before the key and let its list come back before the measured key.
      await box.fill(before);
      await page.waitForTimeout(300);
      await page.waitForFunction(() => document.querySelector('[data-testid="home-list"]').getAttribute("aria-busy") === "false", null, { timeout: 180000 });
      // Watch the list, then press the key. The list is done when a load that began after
      // the key has ended: the commit that clears aria-busy also puts the new cards on screen.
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
      await box.press(key);
      const elapsed = await page.evaluate(() => window.__qnSearch);
      if (Number.isNaN(elapsed)) throw new Error(`the list did not change after typing "${before}${key}"`);
      const answered = await page.evaluate(
        (after) =>
          Math.max(...performance.getEntriesByType("resource").filter((e) => e.name.includes("/__ipc/") && e.startTime > after).map((e) => e.responseEnd)),
        pressed,
      );
      const changed = await page.evaluate(() => window.__qnSearchAt);
      afterAnswers.push(changed - answered);
      beyond.push(elapsed - 200);
      searchTimes.push(await commandTime(page, "search_notes", args));
    }
  }
  const mix = `${MIX.length} queries × 2 (common letters, rare letters, two words, a tag)`;
  row(KEY_P50, median(beyond), median(searchTimes), "≤ 50 ms", { max: 50 }, `${mix}; anchor: search_notes round trip`);
  row(KEY_P95, p95(beyond), p95(searchTimes), "≤ 100 ms", { max: 100 }, `${mix}; anchor: search_notes round trip`);
  row(KEY_SHARE, median(afterAnswers), median(searchTimes), "≤ 50 ms", { max: 50 }, "front end's share only");
}

/** Runs one workload; when it throws, its rows are printed as failed with the reason. */
async function attempt(rows, fn) {
  try {
    await fn();
  } catch (e) {
    const reason = String(e?.message ?? e).split("\n")[0];
    for (const [workload, target, limit] of rows) failed(workload, target, limit, reason);
  }
}

const data = isolatedEnv();
try {
  generate(data.home, COUNT);
  await attempt(
    [
      [COLD, "≤ 600 ms", { max: 600 }],
      [COLD_SHARE, "report only", null],
    ],
    () => coldStarts(data),
  );
  let host;
  let browser;
  try {
    host = await startHost(data.env);
    browser = await launchBrowser(VIEWPORT);
    const { page } = browser;
    await watchFirstCard(page);
    // The first navigation is the cold one measured above; the rows below are warm.
    const shown = firstCard(page);
    await page.goto(host.url, { waitUntil: "commit" });
    await shown;
    await attempt(
      [
        [WARM, "≤ 300 ms", { max: 300 }],
        [WARM_SHARE, "≤ 300 ms", { max: 300 }],
      ],
      () => reloads(page),
    );
    await attempt(
      [
        [KEY_P50, "≤ 50 ms", { max: 50 }],
        [KEY_P95, "≤ 100 ms", { max: 100 }],
        [KEY_SHARE, "≤ 50 ms", { max: 50 }],
      ],
      () => keystrokes(page),
    );
  } finally {
    await browser?.close();
    host?.stop();
  }
} finally {
  data.cleanup();
}
