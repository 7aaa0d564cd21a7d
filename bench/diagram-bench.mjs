// The diagram editor in Chromium with a 500-shape, 600-connector diagram in a page: opening it in
// the full editor by a double-click on its block (cold: the first opening in a freshly loaded page,
// one second after the page shows, as a person's first double-click would come at the earliest;
// warm: the median of later openings) and dragging one shape (pointer move to the next painted
// frame, p95). Serves the built benchmark page (frontend/e2e-pages/diagram.html, in the test-only
// bundle) on 127.0.0.1. Prints BENCH rows.
import { serveTestPage } from "./common/testPages.mjs";

const { base, browser, close } = await serveTestPage("diagram.html");

const printed = new Set();
const row = (r) => {
  printed.add(r.workload);
  console.log("BENCH " + JSON.stringify({ unit: "ms", ...r }));
};
const OPEN_COLD = "diagram: open a 500-shape, 600-connector diagram in the full editor (cold, first opening)";
const OPEN_WARM = "diagram: open a 500-shape, 600-connector diagram in the full editor (warm, median of 5)";
const DRAG = "diagram: drag one shape in a 500-shape, 600-connector diagram, frame time p95";
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function run() {
  const page = await browser.newPage({ viewport: { width: 1280, height: 860 } });
  await page.goto(base);
  await page.waitForSelector("body[data-ready='1'] [data-diagram-view] svg", { timeout: 120000 });
  await page.waitForTimeout(1000);
  const block = await page.locator("[data-diagram-view] svg").first().boundingBox();
  if (!block) throw new Error("the diagram block is not on screen");
  const open = async () => {
    await page.evaluate(() => void (window.__opening = window.__opened()));
    await page.mouse.dblclick(block.x + 8, block.y + 8);
    return page.evaluate(() => window.__opening);
  };
  const cold = await open();
  const warm = [];
  for (let i = 0; i < 5; i++) {
    await page.getByRole("button", { name: "Back to the page (Esc)" }).click();
    await page.waitForSelector("[data-testid=diagram-editor]", { state: "detached" });
    await page.waitForTimeout(200);
    warm.push(await open());
  }
  row({ workload: OPEN_COLD, ours: Number(cold.toFixed(1)), anchor: null, target: "≤ 300 ms", limit: { max: 300 } });
  row({ workload: OPEN_WARM, ours: Number(median(warm).toFixed(1)), anchor: null, target: "≤ 300 ms", limit: { max: 300 } });

  // Zoom to 100% so one shape is large enough to grab, then drag shape 250 in small steps.
  await page.keyboard.press("Control+0");
  await page.getByRole("button", { name: "Reset to 100%" }).click();
  const canvasShape = page.locator('[data-testid=diagram-canvas] [data-shape="n262"]');
  const shape = canvasShape.locator("path").first();
  const box = await shape.boundingBox();
  if (!box) throw new Error("the shape to drag is not on screen");
  const x = box.x + box.width / 2, y = box.y + box.height / 2;
  const before = await canvasShape.getAttribute("transform");
  await page.evaluate(() => {
    window.__times = [];
    document.addEventListener("pointermove", (e) => {
      if (!e.buttons) return;
      const t0 = performance.now();
      requestAnimationFrame(() => setTimeout(() => window.__times.push(performance.now() - t0), 0));
    }, true);
  });
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let i = 1; i <= 80; i++) {
    await page.mouse.move(x + i * 3, y + i * 2);
    await page.waitForTimeout(16);
  }
  await page.mouse.up();
  await page.waitForTimeout(300);
  const times = await page.evaluate(() => window.__times);
  const moved = await canvasShape.getAttribute("transform");
  await page.close();
  if (times.length < 60) throw new Error(`only ${times.length} moves were timed`);
  if (moved === before) throw new Error("the shape did not move");
  const sorted = [...times].sort((a, b) => a - b);
  row({ workload: DRAG, ours: Number(sorted[Math.ceil(sorted.length * 0.95) - 1].toFixed(1)), anchor: null, target: "≤ 16 ms", limit: { max: 16 } });
}

try {
  await run();
} catch (e) {
  const error = String(e.message ?? e).split("\n")[0];
  for (const [workload, max] of [[OPEN_COLD, 300], [OPEN_WARM, 300], [DRAG, 16]]) if (!printed.has(workload)) row({ workload, ours: null, anchor: null, target: `≤ ${max} ms`, limit: { max }, error });
} finally {
  await close();
}
