// The graph view in Chromium against `quillnest serve` with 10,000 linked notes (average degree
// about 3): Ctrl+G on Home → the first drawn frame of the graph, cold (first opening in the
// window: the view's code, the link graph and the saved layout are fetched) and warm (reopened,
// positions remembered), and the longest main-thread task while the 10,000 nodes settle, from
// the first drawn frame until the simulation stops (Chromium's long-task entries, which list
// tasks over 50 ms). Anchor of the opening rows: the raw get_link_graph round trip in the page.
import { isolatedEnv, launchBrowser, startHost } from "../e2e/support/harness.mjs";
import { notesFolder, random, uuid, writeNote } from "./common/noteFiles.mjs";

const COUNT = Number(process.env.QN_BENCH_NOTES ?? 10000);
const SETTLE_CAP_MS = Number(process.env.QN_BENCH_SETTLE_MS ?? 240000);
const n = COUNT.toLocaleString("en-US");
export const WORKLOADS = {
  cold: `graph: Ctrl+G → first drawn frame, ${n} notes, first opening in the window`,
  warm: `graph: Ctrl+G → first drawn frame, ${n} notes, reopened`,
  settle: `graph: longest main-thread task while ${n} nodes settle (Chromium)`,
  opening: `graph: longest main-thread task while opening, ${n} notes (report only)`,
};

/** Note files written straight into the notes folder: each page links to one or two earlier ones. */
function generate(home, count) {
  const dir = notesFolder(home);
  const rand = random(20261216);
  const ids = [];
  for (let i = 0; i < count; i++) {
    const id = uuid(rand);
    const targets = new Set();
    if (i > 0) targets.add(ids[Math.floor(rand() * i)]);
    if (i > 0 && rand() < 0.5) targets.add(ids[Math.floor(rand() * i)]);
    const stamp = new Date(Date.UTC(2026, 0, 1) + i * 60000).toISOString().slice(0, 19) + "Z";
    const body = [...targets].map((t) => `[link](quillnest://${t})`).join(" ");
    writeNote(dir, { id, title: `Page ${i}`, stamp, body: `Page ${i} ${body}` });
    ids.push(id);
  }
}

const fixed = (v) => +v.toFixed(1);
const printed = new Set();
const row = (workload, ours, anchor, target, limit, note) =>
  printed.add(workload) &&
  console.log("BENCH " + JSON.stringify({ workload, ours: fixed(ours), anchor: anchor === null ? null : fixed(anchor), unit: "ms", target, limit, note }));
const failed = (workload, target, limit, error) =>
  console.log("BENCH " + JSON.stringify({ workload, ours: null, anchor: null, unit: "ms", target, limit, error }));

const TARGETS = {
  cold: ["≤ 500 ms", { max: 500 }],
  warm: ["≤ 500 ms", { max: 500 }],
  settle: ["≤ 50 ms", { max: 50 }],
  opening: ["report only", null],
};

async function graphRoundTrip(page) {
  return page.evaluate(async () => {
    const start = performance.now();
    const response = await fetch("/__ipc/get_link_graph", { method: "POST", headers: { "X-Quillnest-Invoke": "1", "Content-Type": "application/json" }, body: "{}" });
    await response.json();
    return performance.now() - start;
  });
}

/** Presses Ctrl+G and resolves with [key → first drawn frame, longest task before it]. */
async function open(page) {
  await page.evaluate(() => {
    performance.clearMarks("quillnest-graph-drawn");
    window.__qnTasks = [];
  });
  await page.keyboard.press("Control+g");
  await page.waitForSelector('[data-testid="graph-canvas"][data-drawn="true"]', { timeout: 120000 });
  return page.evaluate(() => {
    const drawn = performance.getEntriesByName("quillnest-graph-drawn")[0].startTime;
    const before = window.__qnTasks.filter((t) => t.startTime >= window.__qnKeyAt && t.startTime < drawn);
    return [drawn - window.__qnKeyAt, Math.max(0, ...before.map((t) => t.duration)), drawn];
  });
}

async function main() {
  const data = isolatedEnv();
  let host;
  let browser;
  try {
    generate(data.home, COUNT);
    host = await startHost(data.env);
    browser = await launchBrowser({ width: 1280, height: 860 });
    const { page } = browser;
    await page.addInitScript(() => {
      window.__qnTasks = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.__qnTasks.push({ startTime: entry.startTime, duration: entry.duration });
      }).observe({ type: "longtask" });
      window.addEventListener("keydown", (event) => {
        if (event.ctrlKey && event.key === "g") window.__qnKeyAt = performance.now();
      }, true);
    });
    await page.goto(host.url);
    await page.waitForSelector('[data-testid="note-card"]', { timeout: 180000 });
    await page.waitForTimeout(2000);
    const anchor = await graphRoundTrip(page);

    const [cold, openingTask, drawnAt] = await open(page);
    row(WORKLOADS.cold, cold, anchor, ...TARGETS.cold, "anchor: get_link_graph round trip");
    row(WORKLOADS.opening, openingTask, null, ...TARGETS.opening, "reading the answer and building the graph, before the first frame; 0 when no task passed 50 ms");
    // On a crowded machine the layout may take minutes: the longest task is then taken over
    // the first SETTLE_CAP_MS of it, and the note says so.
    const settledInTime = await page
      .waitForSelector('[data-testid="graph-canvas"][data-settled="true"]', { timeout: SETTLE_CAP_MS })
      .then(() => true, () => false);
    const [settle, ticking] = await page.evaluate(
      (from) => [Math.max(0, ...window.__qnTasks.filter((t) => t.startTime > from).map((t) => t.duration)), performance.now() - from],
      drawnAt,
    );
    const how = settledInTime ? `the layout stopped after ${(ticking / 1000).toFixed(1)} s` : `the layout was still running after ${SETTLE_CAP_MS / 1000} s (longest task up to then)`;
    row(WORKLOADS.settle, settle, null, ...TARGETS.settle, `tasks over 50 ms from the first drawn frame on; 0 when there was none; ${how}`);

    await page.keyboard.press("Escape");
    await page.getByTestId("graph-view").waitFor({ state: "detached" });
    await page.waitForTimeout(1000);
    const warm = [];
    for (let i = 0; i < 3; i++) {
      warm.push((await open(page))[0]);
      await page.keyboard.press("Escape");
      await page.getByTestId("graph-view").waitFor({ state: "detached" });
      await page.waitForTimeout(500);
    }
    row(WORKLOADS.warm, warm.sort((a, b) => a - b)[1], anchor, ...TARGETS.warm, "median of 3 reopenings; anchor: get_link_graph round trip");
  } catch (error) {
    const reason = String(error?.message ?? error).split("\n")[0];
    for (const key of Object.keys(WORKLOADS)) if (!printed.has(WORKLOADS[key])) failed(WORKLOADS[key], TARGETS[key][0], TARGETS[key][1], reason);
  } finally {
    await browser?.close();
    host?.stop();
    data.cleanup();
  }
}

await main();
