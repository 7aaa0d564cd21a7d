// Editable import of a text PDF per page, as users run it: the app's importer in headless
// Chromium with the modern pdf.js build and its worker served from the test-only bundle
// (frontend/e2e-pages/pdf-bench.html), against pdftotext on the same file. Both sides leave one
// warm-up run out and take the median of the same number of runs, taken in turns.
// Usage: BENCH_PAGES_OUT=build/e2e-web node bench/pdf-import-bench.mjs FILE.pdf [RUNS]
// Prints a BENCH row.
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { serveTestPage } from "./common/testPages.mjs";

const file = process.argv[2];
const runs = Number(process.argv[3] || 5);
const workload = "editable import of a 50-page text PDF, per page (Chromium, pdf.js worker)";
const spec = { unit: "ms", target: "≤ 5× anchor", limit: { ratio: 5 } };
const row = (r) => console.log("BENCH " + JSON.stringify({ workload, ...r, ...spec }));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const round = (n) => Math.round(n * 100) / 100;

function pdftotext() {
  const t = performance.now();
  const r = spawnSync("pdftotext", [file, "-"], { maxBuffer: 64 << 20 });
  if (r.status !== 0) throw new Error("pdftotext failed");
  return performance.now() - t;
}

const pages = Number(/^Pages:\s+(\d+)/m.exec(spawnSync("pdfinfo", [file]).stdout?.toString() ?? "")?.[1] ?? 0);
let anchor = null;
let served = null;
try {
  if (!pages) throw new Error("pdfinfo could not read the PDF");
  const bytes = readFileSync(file);
  served = await serveTestPage("pdf-bench.html");
  const page = await served.browser.newPage();
  await page.route("**/bench.pdf", (route) => route.fulfill({ body: bytes, contentType: "application/pdf" }));
  await page.goto(served.base);
  await page.waitForSelector("body[data-ready='1']", { state: "attached", timeout: 60000 });
  pdftotext();
  const theirs = [];
  const ours = [];
  // Taken in turns, one run at a time, so both sides see the same load.
  const first = await page.evaluate((n) => window.pdfImportRuns(n), 0);
  if (first.fakeWorker) throw new Error("pdf.js ran without its worker");
  if (first.pages !== pages) throw new Error(`the import read ${first.pages} pages of ${pages}`);
  for (let i = 0; i < runs; i++) {
    theirs.push(pdftotext());
    const r = await page.evaluate(() => window.pdfImportRuns(1));
    ours.push(r.times[0]);
  }
  anchor = round(median(theirs) / pages);
  row({ ours: round(median(ours) / pages), anchor });
} catch (e) {
  row({ ours: null, anchor, error: String(e instanceof Error ? e.message : e) });
} finally {
  await served?.close();
}
