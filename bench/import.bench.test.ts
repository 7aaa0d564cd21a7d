// Speed of the importers in Node: a generated 100-page .docx (cold: first import in the
// process; warm: median of three more) and a generated 50-page text PDF per page. Anchors are
// measured by bench/extra-import.sh on the same files: pandoc -t markdown and pdftotext.
import { appendFileSync, existsSync, readFileSync } from "node:fs";
import { importDocument } from "../frontend/src/import/index";
import { importPdfEditable } from "../frontend/src/import/pdf/pdf";
import { readPdfsInNode } from "../frontend/src/import/pdf/nodePdfJs";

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

test("50-page text PDF", async () => {
  const workload = "editable import of a 50-page text PDF, per page";
  const pages = Number(env.BENCH_PDF_PAGES || 0);
  const perPage = env.ANCHOR_PDFTOTEXT_MS && pages ? round(Number(env.ANCHOR_PDFTOTEXT_MS) / pages) : null;
  if (!existsSync(env.BENCH_PDF!)) return;
  try {
    readPdfsInNode();
    const bytes = new Uint8Array(readFileSync(env.BENCH_PDF!));
    const times: number[] = [];
    let count = 0;
    for (let i = 0; i < 3; i++) {
      const t = performance.now();
      const r = await importPdfEditable(bytes, save, null);
      times.push(performance.now() - t);
      count = r.pages;
      if (!r.body.trim()) throw new Error("the import read no text");
    }
    row({ workload, ours: round(median(times) / count), anchor: perPage, unit: "ms", target: "≤ 5× anchor", limit: { ratio: 5 } });
  } catch (e) {
    row({ workload, ours: null, anchor: perPage, unit: "ms", target: "≤ 5× anchor", limit: { ratio: 5 }, error: String(e) });
  }
}, 600_000);
