// Editing-surface benchmarks in Chromium against `quillnest serve` serving the test pages:
// opening a 1 MB body (first content painted, longest main-thread task, time until editable
// without the pauses between pieces), the style recalculation of selecting a block in it, and
// keystroke-to-painted-frame while typing into a 200 KB body. The anchor is the editor framework
// with only its starter kit loading the same body in the same run (what the surface's own
// extensions and rules cost); for the block selection, the same page with the library's own
// hide-selection rule added.
import { openTestPages, pageUrl, testPagesMissing } from "../e2e/support/testPages.mjs";
import { missingPrerequisite } from "../e2e/support/harness.mjs";

const REPS = Number(process.env.QN_BENCH_REPS ?? 3);
const TYPED = 200;
const PAUSE_MS = 30;

/** A realistic page body of about `size` characters: headings, paragraphs, lists, code, tables. */
function makeBody(size) {
  const words = "the cell membrane regulates transport of ions and molecules between inside outside while proteins signal growth energy".split(" ");
  let seed = 7;
  const rand = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
  const sentence = (n) => Array.from({ length: n }, () => words[Math.floor(rand() * words.length)]).join(" ");
  const parts = [];
  let len = 0;
  for (let i = 0; len < size; i++) {
    let block;
    switch (i % 12) {
      case 0: block = `## Section ${i} ${sentence(3)}`; break;
      case 3: block = Array.from({ length: 4 }, () => `- ${sentence(8)} **${sentence(2)}**`).join("\n"); break;
      case 6: block = "```js\n" + Array.from({ length: 5 }, (_, k) => `const v${k} = compute("${sentence(2)}", ${k});`).join("\n") + "\n```"; break;
      case 9: block = "| A | B | C |\n| --- | --- | --- |\n" + Array.from({ length: 3 }, () => `| ${sentence(2)} | ${sentence(2)} | ${sentence(2)} |`).join("\n"); break;
      default: block = `${sentence(14)} *${sentence(3)}* ${sentence(10)}.\n${sentence(12)} \`${sentence(1)}\` ${sentence(6)}.`;
    }
    parts.push(block);
    len += block.length + 2;
  }
  return parts.join("\n\n");
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const pct = (v, p) => [...v].sort((a, b) => a - b)[Math.min(v.length - 1, Math.floor((p / 100) * v.length))];

function row(workload, ours, anchor, target, limit, extra = {}) {
  const r = { workload, ours: ours == null ? null : +ours.toFixed(1), anchor: anchor == null ? null : +anchor.toFixed(1), unit: "ms", target, limit, ...extra };
  console.log("BENCH " + JSON.stringify(r));
}
const errorRow = (workload, target, limit, error) => console.log("BENCH " + JSON.stringify({ workload, ours: null, anchor: null, unit: "ms", target, limit, error }));

/** Watches long tasks and paints from inside the page before a load starts. */
const INSTRUMENT = () => {
  window.__bench = { longest: 0 };
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__bench.longest = Math.max(window.__bench.longest, e.duration);
  }).observe({ type: "longtask", buffered: false });
};

async function openOurs(app, body) {
  const { page } = app;
  await page.goto(pageUrl(app, "/"));
  await page.waitForFunction(() => window.__surface?.ready >= 1);
  await page.evaluate(INSTRUMENT);
  return page.evaluate(async (text) => {
    const api = window.__surface;
    const before = api.ready;
    const start = performance.now();
    let painted = null;
    const watch = () => {
      const pm = document.querySelector(".ProseMirror");
      if (pm && pm.textContent.length > 100) painted = performance.now() - start;
      else requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
    api.setBody(text);
    await new Promise((resolve) => {
      const poll = () => (api.ready > before ? resolve() : setTimeout(poll, 5));
      poll();
    });
    const editable = performance.now() - start;
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50)));
    return { painted, editable, pieces: api.handle.current.loadedPieces, longest: window.__bench.longest, ok: api.handle.current.getBody().length > text.length * 0.9 };
  }, body);
}

async function openAnchor(app, body) {
  const { page } = app;
  await page.goto(pageUrl(app, "/anchor.html"));
  await page.waitForFunction(() => window.__anchor);
  await page.evaluate(INSTRUMENT);
  return page.evaluate(async (text) => {
    const start = performance.now();
    let painted = null;
    const watch = () => {
      const pm = document.querySelector(".ProseMirror");
      if (pm && pm.textContent.length > 100) painted = performance.now() - start;
      else requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
    await new Promise((r) => setTimeout(r, 0));
    window.__anchor.load(text);
    const editable = performance.now() - start;
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50)));
    return { painted, editable, longest: window.__bench.longest };
  }, body);
}

/** Typing: keydown to the frame after it is painted, per keystroke. */
async function typing(app, load) {
  const { page } = app;
  await load();
  await page.evaluate(() => {
    window.__keys = [];
    document.addEventListener("keydown", (e) => {
      const t0 = e.timeStamp;
      requestAnimationFrame(() => {
        const ch = new MessageChannel();
        ch.port1.onmessage = () => window.__keys.push(performance.now() - t0);
        ch.port2.postMessage(0);
      });
    }, true);
    const pm = document.querySelector(".ProseMirror");
    pm.focus();
    const sel = window.getSelection();
    sel.selectAllChildren(pm);
    sel.collapseToEnd();
  });
  const text = "quick brown fox jumps over the lazy dog ".repeat(6).slice(0, TYPED);
  for (const c of text) {
    await page.keyboard.type(c);
    await page.waitForTimeout(20);
  }
  await page.waitForTimeout(200);
  return page.evaluate(() => window.__keys);
}

/** The editor library's own rule for hiding the browser's selection while a block is selected
 *  (the surface ships its base rules without it): the anchor of the block-selection row. */
const LIBRARY_HIDE_RULE = ".ProseMirror-hideselection *::selection { background: transparent; } .ProseMirror-hideselection * { caret-color: transparent; }";

/** Milliseconds of style recalculation (from a Chromium trace) while the first code block of the
 *  loaded page is selected as a block and the caret is then put back in text, two frames each. */
async function blockSelectionStyle(page, cdp, libraryRule) {
  await page.evaluate((rule) => {
    document.getElementById("bench-library-rule")?.remove();
    if (!rule) return;
    const tag = document.createElement("style");
    tag.id = "bench-library-rule";
    tag.textContent = rule;
    document.head.append(tag);
  }, libraryRule ? LIBRARY_HIDE_RULE : null);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const done = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
  await cdp.send("Tracing.start", { categories: "devtools.timeline", transferMode: "ReturnAsStream" });
  const selected = await page.evaluate(async () => {
    const editor = window.__surface.handle.current.editor;
    let at = -1;
    editor.state.doc.forEach((node, pos) => void (at < 0 && node.type.name === "codeBlock" && (at = pos)));
    const twoFrames = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    editor.commands.setNodeSelection(at);
    await twoFrames();
    const ok = editor.state.selection.from === at && !editor.state.selection.visible;
    editor.commands.setTextSelection(1);
    await twoFrames();
    return ok;
  });
  await cdp.send("Tracing.end");
  const { stream } = await done;
  let text = "";
  for (;;) {
    const chunk = await cdp.send("IO.read", { handle: stream });
    text += chunk.data;
    if (chunk.eof) break;
  }
  await cdp.send("IO.close", { handle: stream });
  const parsed = JSON.parse(text);
  const events = Array.isArray(parsed) ? parsed : parsed.traceEvents;
  const ms = events.filter((e) => e.name === "UpdateLayoutTree" && e.ph === "X").reduce((sum, e) => sum + e.dur / 1000, 0);
  return selected ? ms : null;
}

async function main() {
  const missing = (await missingPrerequisite()) ?? testPagesMissing();
  if (missing) {
    console.error(`editor benchmarks skipped: ${missing}`);
    return;
  }
  const big = makeBody(1_000_000);
  const mid = makeBody(200_000);
  const app = await openTestPages();
  try {
    const ours = [];
    const anchor = [];
    for (let i = 0; i < REPS; i++) {
      anchor.push(await openAnchor(app, big));
      ours.push(await openOurs(app, big));
    }
    if (ours.some((o) => !o.ok || o.painted == null)) {
      errorRow("open 1 MB body: first content painted", "≤ 200 ms", { max: 200 }, "the body did not load completely");
    } else {
      row("open 1 MB body: first content painted", median(ours.map((o) => o.painted)), median(anchor.map((a) => a.painted)), "≤ 200 ms", { max: 200 });
      row("open 1 MB body: longest main-thread task while loading", median(ours.map((o) => o.longest)), median(anchor.map((a) => a.longest)), "≤ 100 ms", { max: 100 });
      const net = ours.map((o) => o.editable - PAUSE_MS * Math.max(0, o.pieces - 1));
      row("open 1 MB body: time until editable less the pauses between pieces", median(net), median(anchor.map((a) => a.editable)), "≤ 1.5× anchor", { ratio: 1.5 }, { note: `${ours[0].pieces} pieces` });
    }
    // the 1 MB body is still open: selecting a block, ours against the library's rule, interleaved
    const cdp = await app.page.context().newCDPSession(app.page);
    const style = { ours: [], library: [] };
    for (let i = 0; i < REPS; i++) {
      style.ours.push(await blockSelectionStyle(app.page, cdp, false));
      style.library.push(await blockSelectionStyle(app.page, cdp, true));
    }
    await blockSelectionStyle(app.page, cdp, false);
    await cdp.detach();
    if ([...style.ours, ...style.library].some((v) => v == null)) {
      errorRow("select a block in a 1 MB body and back: style recalculation", "≤ 20 ms", { max: 20 }, "the block could not be selected");
    } else {
      row("select a block in a 1 MB body and back: style recalculation", median(style.ours), median(style.library), "≤ 20 ms", { max: 20 }, { note: "anchor: the editor library's hide-selection rule" });
    }
    const oursKeys = await typing(app, async () => void (await openOurs(app, mid)));
    const anchorKeys = await typing(app, async () => void (await openAnchor(app, mid)));
    if (oursKeys.length < TYPED * 0.9 || anchorKeys.length < TYPED * 0.9) {
      errorRow("keystroke to painted frame, 200 KB body, p95", "≤ 1.5× anchor", { ratio: 1.5 }, `only ${oursKeys.length}/${anchorKeys.length} keystrokes measured`);
    } else {
      row("keystroke to painted frame, 200 KB body, p50", pct(oursKeys, 50), pct(anchorKeys, 50), "report only", null);
      row("keystroke to painted frame, 200 KB body, p95", pct(oursKeys, 95), pct(anchorKeys, 95), "≤ 1.5× anchor", { ratio: 1.5 });
    }
  } finally {
    await app.close();
  }
}

await main();
