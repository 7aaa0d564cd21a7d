// scripts/test.sh adds up the suites' result lines; a suite that crashed or ran no test
// must not pass as clean.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

const driver = new URL("../test.sh", import.meta.url).pathname;

function runWith(suites) {
  const dir = mkdtempSync(join(tmpdir(), "qn-suites-"));
  try {
    for (const [name, body] of Object.entries(suites)) writeFileSync(join(dir, name), `#!/usr/bin/env bash\n${body}\n`);
    const r = spawnSync("bash", [driver, "build"], { encoding: "utf8", env: { ...process.env, QN_SUITES: dir } });
    return { code: r.status, last: r.stdout.trim().split("\n").at(-1) };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test("suite results are added up and judged", () => {
  const cases = [
    [{ "ctest.sh": 'echo "3 passed, 0 failed"', "vitest.sh": 'echo "2 passed, 0 failed"' }, 0, "5 passed, 0 failed"],
    [{ "ctest.sh": 'echo "3 passed, 1 failed"', "vitest.sh": 'echo "2 passed, 0 failed"' }, 1, "5 passed, 1 failed"],
    // a suite that found no tests
    [{ "ctest.sh": 'echo "3 passed, 0 failed"', "vitest.sh": 'echo "0 passed, 0 failed"' }, 1, "3 passed, 1 failed"],
    [{ "ctest.sh": 'echo "3 passed, 0 failed"', "vitest.sh": 'echo "2 passed, 0 failed"', "extra-empty.sh": 'echo "0 passed, 0 failed"' }, 1, "5 passed, 1 failed"],
    // a suite that crashed before its result line
    [{ "ctest.sh": 'echo "3 passed, 0 failed"', "vitest.sh": "exit 2" }, 1, "3 passed, 1 failed"],
  ];
  for (const [suites, code, last] of cases) assert.deepEqual(runWith(suites), { code, last }, JSON.stringify(suites));
});
