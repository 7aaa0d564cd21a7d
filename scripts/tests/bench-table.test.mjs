// The verdicts of scripts/bench-table.mjs: each row is judged by its limit, failed and
// missing rows are never counted as met, and the closing line counts only judged rows.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { judge } from "../bench-table.mjs";

const row = (ours, anchor, limit, extra = {}) => ({ workload: "w", ours, anchor, unit: "ms", target: "", limit, ...extra });

test("each limit kind is judged against the figures", () => {
  const cases = [
    [row(20, 10, { ratio: 2 }), true],
    [row(20.1, 10, { ratio: 2 }), false],
    [row(50, 1, { max: 50 }), true],
    [row(50.5, 1, { max: 50 }), false],
    [row(250, 100, { delta: 150 }), true],
    [row(251, 100, { delta: 150 }), false],
    [row(14, 10, { ratio: 1.5, max: 50 }), true],
    [row(60, 50, { ratio: 1.5, max: 50 }), false],
    [row(5, 1, null), null],
    [row(5, null, undefined), null],
    // a ratio or delta without an anchor figure cannot be met
    [row(5, null, { ratio: 2 }), false],
    [row(5, 0, { delta: 10 }), false],
    // a row without a figure, or with an error, is failed even when its limit is absent
    [row(null, 10, { max: 50 }), false],
    [row(null, null, null, { error: "download failed" }), false],
    [row(1, 1, { max: 50 }, { error: "0 lines recognised" }), false],
    [row(1, 1, { within: 3 }), false],
  ];
  for (const [r, met] of cases) assert.equal(judge(r).met, met, JSON.stringify(r));
  assert.match(judge(row(20.1, 10, { ratio: 2 })).reason, /^missed: 2\.01x > 2x$/);
  assert.match(judge(row(null, null, null, { error: "download failed" })).reason, /^failed: download failed$/);
});

test("the table fills in missing rows, writes met and counts the targets", () => {
  const dir = mkdtempSync(join(tmpdir(), "qn-bench-table-"));
  try {
    const rows = [
      row(10, 10, { ratio: 2 }, { workload: "fast" }),
      row(30, 10, { ratio: 2 }, { workload: "slow" }),
      row(3, 1, null, { workload: "report only" }),
      row(null, null, { max: 5 }, { workload: "broken", error: "no download" }),
    ];
    writeFileSync(join(dir, "rows"), rows.map((r) => JSON.stringify(r)).join("\n") + "\nnot json\n");
    writeFileSync(join(dir, "one.txt"), "# promised rows\nfast\nslow\n\nnever printed\n");
    const out = execFileSync("node", [new URL("../bench-table.mjs", import.meta.url).pathname, join(dir, "rows"), join(dir, "bench.json"), join(dir, "one.txt")], { encoding: "utf8" });
    const written = JSON.parse(readFileSync(join(dir, "bench.json"), "utf8"));
    const met = Object.fromEntries(written.map((r) => [r.workload, r.met]));
    assert.deepEqual(met, { fast: true, slow: false, "report only": null, broken: false, "not json": false, "never printed": false });
    assert.equal(out.trim().split("\n").at(-1), "1/5 targets met");
    assert.match(out, /slow .*MISSED\n {4}↳ missed: 3\.00x > 2x/);
    assert.match(out, /↳ failed: no download/);
    assert.match(out, /never printed.*FAILED\n {4}↳ failed: no row printed \(promised by one\.txt\)/);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
