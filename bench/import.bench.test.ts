// Speed of the document importer in Node: a generated 100-page .docx (cold: first import in the
// process; warm: median of three more). The anchor, pandoc -t markdown on the same file, is
// measured by bench/extra-import.sh. (The PDF import is timed in Chromium: pdf-import-bench.mjs.)
import { appendFileSync, readFileSync } from "node:fs";
import { importDocument } from "../frontend/src/import/index";

declare const test: (name: string, fn: () => Promise<void>, timeout?: number) => void;

const env = process.env;
const row = (r: Record<string, unknown>) => appendFileSync(env.BENCH_OUT!, `BENCH ${JSON.stringify(r)}\n`);
const anchor = (v: string | undefined) => (v ? Number(v) : null);
const save = async (_b: Uint8Array, ext: string) => `assets/doc-images/x.${ext}`;
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const round = (n: number) => Math.round(n * 10) / 10;

test("100-page .docx", async () => {
  const workload = "import 100-page .docx into a page body";
  const bytes = readFileSync(env.BENCH_DOCX!);
  const file = { name: "book.docx", arrayBuffer: async () => bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length) };
  const pandoc = anchor(env.ANCHOR_PANDOC_MS);
  try {
    let t = performance.now();
    const first = await importDocument(file, save);
    const cold = performance.now() - t;
    if (first.body.length < 10000) throw new Error("the import read too little");
    const warm: number[] = [];
    for (let i = 0; i < 3; i++) {
      t = performance.now();
      await importDocument(file, save);
      warm.push(performance.now() - t);
    }
    row({ workload: `${workload} (cold)`, ours: round(cold), anchor: pandoc, unit: "ms", target: "≤ 1× anchor", limit: { ratio: 1 } });
    row({ workload: `${workload} (warm)`, ours: round(median(warm)), anchor: pandoc, unit: "ms", target: "≤ 1× anchor", limit: { ratio: 1 } });
  } catch (e) {
    row({ workload, ours: null, anchor: pandoc, unit: "ms", target: "≤ 1× anchor", limit: { ratio: 1 }, error: String(e) });
  }
}, 300_000);
