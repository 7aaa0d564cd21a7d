// Keystroke to paint in a cell of the 500 × 8 formula table, against the same page with plain
// numbers (p95 over typed characters). Serves the built benchmark page (frontend/e2e-pages/tables.html, in the test-only bundle)
// on 127.0.0.1 and drives Chromium. Prints BENCH rows; with --shots DIR it saves screenshots
// of the small table page (light and dark) instead.
import { serveTestPage } from "./common/testPages.mjs";

const { base, browser, close } = await serveTestPage("tables.html");

async function open(query) {
  const page = await browser.newPage({ viewport: { width: 1100, height: 800 } });
  await page.goto(`${base}?${query}`);
  await page.waitForSelector("body[data-ready='1']", { timeout: 120000 });
  return page;
}

/** Clicks into the Qty cell of row 250 and types; each keystroke timed from keydown to the frame after it. */
async function keystrokes(query) {
  const page = await open(query);
  const cell = page.locator("td").nth(249 * 8 + 1);
  await cell.click();
  await page.keyboard.press("End");
  await page.evaluate(() => {
    window.__times = [];
    document.addEventListener("keydown", () => {
      const t0 = performance.now();
      requestAnimationFrame(() => setTimeout(() => window.__times.push(performance.now() - t0), 0));
    }, true);
  });
  for (let i = 0; i < 60; i++) {
    await page.keyboard.type(String(i % 10));
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(300);
  const times = await page.evaluate(() => window.__times);
  const value = await page.locator("td").nth(249 * 8 + 6).textContent();
  await page.close();
  const sorted = [...times].sort((a, b) => a - b);
  return { p95: sorted[Math.floor(sorted.length * 0.95) - 1], n: times.length, value };
}

const row = (r) => console.log("BENCH " + JSON.stringify({ unit: "ms", ...r }));
const workload = "tables: keystroke to paint in a cell of a 500 × 8 formula table, p95 (anchor: same table of plain numbers)";

try {
  const shots = process.argv.indexOf("--shots");
  if (shots > 0) {
    const dir = process.argv[shots + 1];
    for (const dark of [false, true]) {
      const page = await open(`small=1${dark ? "&dark=1" : ""}`);
      await page.waitForTimeout(500);
      await page.screenshot({ path: join(dir, `tables-${dark ? "dark" : "light"}.png`) });
      await page.locator("td").nth(15).click();
      await page.keyboard.press("End");
      await page.keyboard.type("+SU");
      await page.waitForTimeout(300);
      await page.screenshot({ path: join(dir, `tables-editing-${dark ? "dark" : "light"}.png`) });
      await page.close();
    }
  } else {
    const plain = await keystrokes("plain=1");
    const formulas = await keystrokes("");
    if (formulas.n < 50 || plain.n < 50) row({ workload, ours: null, anchor: null, target: "≤ 1.5× anchor", limit: { ratio: 1.5 }, error: "keystrokes were not all timed" });
    else row({ workload, ours: Number(formulas.p95.toFixed(1)), anchor: Number(plain.p95.toFixed(1)), target: "≤ 1.5× anchor", limit: { ratio: 1.5 } });
  }
} catch (e) {
  row({ workload, ours: null, anchor: null, target: "≤ 1.5× anchor", limit: { ratio: 1.5 }, error: String(e.message ?? e).split("\n")[0] });
} finally {
  await close();
}
