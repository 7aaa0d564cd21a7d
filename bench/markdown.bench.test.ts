// Speed of the page-body dialect: parse and write of generated bodies of 10 KB, 100 KB and
// 1 MB, against markdown-it rendering the same text to HTML in the same run.
// Run by bench/extra-markdown.sh (vitest with globals, happy-dom); rows go to $BENCH_OUT.
import { appendFileSync } from "node:fs";
import { bodyToDoc, bodyToNode, docToBody, bodyToHtml, createMarkdownIt } from "../frontend/src/editor/markdown/index";

declare const test: (name: string, fn: () => void, timeout?: number) => void;

function section(i: number): string {
  const n = i % 7;
  const lines = [
    `## Section ${i}: notes on item ${i * 7}`,
    "",
    `A line of **bold text** and *emphasis* with \`code ${i}\` and a [link](https://example.com/p/${i}).`,
    `Another line with <u>underline</u> and <mark>highlight</mark> about 3 < 4 & 5 > 2, plus ~~old~~ words.`,
    "",
    `&emsp;An indented line number ${i} with a [page link](quillnest://00000000-0000-4000-8000-${String(i).padStart(12, "0")}).`,
    "",
  ];
  if (n === 0) lines.push("- first point", "- second point", "  - nested point", "- third point", "");
  if (n === 1) lines.push("1. one", "2. two", "3. three", "");
  if (n === 2) lines.push("```js", `const value${i} = compute(${i});`, "if (value > 3) {", "  log(value);", "}", "```", "");
  if (n === 3) lines.push("| Name | Count | Note |", "| --- | --- | --- |", `| alpha | ${i} | fine |`, "| beta | 2 | *ok* |", "");
  if (n === 4) lines.push("> A quoted remark", "> across two lines", "");
  if (n === 5) lines.push("- [ ] open task", "", "- [x] done task", "", `![picture](assets/pic-${i}.png "320")`, "");
  if (n === 6) lines.push("Plain words follow here to make the body a little longer than before.", "", "<p></p>", "");
  return lines.join("\n");
}

function body(size: number): string {
  const parts: string[] = [];
  let len = 0;
  for (let i = 0; len < size; i++) {
    const s = section(i);
    parts.push(s);
    len += s.length + 1;
  }
  return parts.join("\n").slice(0, size).replace(/\n[^\n]*$/, "");
}

/** The fastest of several runs after two warm-up runs, for each function; the runs of the
 *  functions are interleaved so that load from other processes on this shared machine falls on
 *  all of them alike, and the minimum is the estimate least disturbed by it. */
function timeAll(fns: (() => void)[], runs: number): number[] {
  for (const fn of fns) {
    fn();
    fn();
  }
  const best = fns.map(() => Infinity);
  for (let r = 0; r < runs; r++) {
    fns.forEach((fn, i) => {
      const t0 = performance.now();
      fn();
      best[i] = Math.min(best[i], performance.now() - t0);
    });
  }
  return best;
}

// Far larger than a core's own caches (2 MB here): walking it pushes every earlier object
// out of them.
const flush = new Float64Array(8 << 20);
let flushSink = 0;
function flushCaches() {
  for (let i = 0; i < flush.length; i += 8) flush[i] += 1;
  flushSink += flush[0];
}

/** The fastest of several writes of `node`, each with the core's caches emptied first, as
 *  a save writes a document it has not just walked. Linearity is judged on these: writing
 *  the same 100 KB document again and again keeps its whole tree (about 1.4 MB) in the
 *  cache, which no real save enjoys and a 1 MB document's tree never fits, so hot figures
 *  compare cache sizes rather than the writer's work per byte. */
function coldWrite(node: ReturnType<typeof bodyToNode>, runs: number): number {
  docToBody(node);
  let best = Infinity;
  for (let r = 0; r < runs; r++) {
    flushCaches();
    const t0 = performance.now();
    docToBody(node);
    best = Math.min(best, performance.now() - t0);
  }
  return best;
}

function row(r: Record<string, unknown>) {
  const line = "BENCH " + JSON.stringify({ unit: "ms", ...r });
  console.log(line);
  if (process.env.BENCH_OUT) appendFileSync(process.env.BENCH_OUT, line + "\n");
}

/** Runs a workload that prints its rows; when it fails, its rows are printed as failed with
 *  the reason instead of a time. */
function workload(names: string[], fn: () => void) {
  try {
    fn();
  } catch (err) {
    for (const name of names) row({ workload: name, ours: null, anchor: null, target: "", limit: null, error: String((err as Error)?.message ?? err) });
  }
}

const REPORT_ONLY = { target: "report only", limit: null };

test("markdown dialect speed", () => {
  const sizes: [string, number, number][] = [["10 KB", 10_000, 30], ["100 KB", 100_000, 25], ["1 MB", 1_000_000, 10]];
  const write: Record<string, number> = {};
  const md = createMarkdownIt();
  for (const [label, size, runs] of sizes) {
    workload([`markdown parse ${label}`, `markdown write ${label}`], () => {
      const text = body(size);
      const node = bodyToNode(text);
      const [tParse, tRender] = timeAll([() => bodyToNode(text), () => bodyToHtml(text)], runs);
      // writing is timed on its own, away from the garbage the parsers leave behind
      const [tWrite] = timeAll([() => docToBody(node)], runs * 2);
      write[label] = coldWrite(node, runs * 2); // for the linearity row
      row({ workload: `markdown parse ${label}`, ours: tParse, anchor: tRender, target: "≤ 3× anchor", limit: { ratio: 3 }, note: "text to document; anchor: markdown-it render to HTML" });
      row({ workload: `markdown write ${label}`, ours: tWrite, anchor: tRender, ...REPORT_ONLY, note: "document to text; anchor: markdown-it render to HTML" });
    });
  }
  workload(["markdown write 1 MB vs 100 KB"], () => {
    if (!write["1 MB"] || !write["100 KB"]) throw new Error("the 1 MB or 100 KB write did not run");
    row({ workload: "markdown write 1 MB vs 100 KB", ours: write["1 MB"], anchor: write["100 KB"], target: "≤ 12× anchor", limit: { ratio: 12 }, note: "linear writing; each size written with the core's caches emptied first" });
  });
  workload(["markdown parse+write 1 MB", "markdown parse+write 1 MB via JSON"], () => {
    const text = body(1_000_000);
    // each run of ours reads the text and writes the document it read, as opening and saving
    // a page do; the anchor is markdown-it parsing the same text and rendering it to HTML
    const [ours, api, anchor] = timeAll([() => docToBody(bodyToNode(text)), () => docToBody(bodyToDoc(text)), () => md.render(text)], 10);
    row({ workload: "markdown parse+write 1 MB", ours, anchor, target: "≤ 3× anchor", limit: { ratio: 3 }, note: "text to document and back in one run; anchor: markdown-it parse + render of the same text" });
    row({ workload: "markdown parse+write 1 MB via JSON", ours: api, anchor, ...REPORT_ONLY, note: "bodyToDoc + docToBody with JSON documents; anchor: markdown-it parse + render" });
  });
}, 600_000);
