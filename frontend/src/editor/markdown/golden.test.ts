// Golden suite: Markdown written outside the dialect, read and written back. The expected
// output is checked in beside each input, so any change of output shows in review.
// Run with UPDATE_GOLDEN=1 to rewrite the .out.md files after an intended change.
import { readdirSync, readFileSync, writeFileSync, existsSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, test } from "vitest";
import { bodyToDoc, docToBody } from "./index";

const dir = join(__dirname, "golden");
const inputs = readdirSync(dir).filter((f) => f.endsWith(".md") && !f.endsWith(".out.md")).sort();

describe("golden bodies", () => {
  test("fixtures exist", () => {
    expect(inputs.length).toBeGreaterThanOrEqual(4);
  });
  test.each(inputs)("%s", (name) => {
    const input = readFileSync(join(dir, name), "utf8");
    const outPath = join(dir, name.replace(/\.md$/, ".out.md"));
    const written = docToBody(bodyToDoc(input));
    if (process.env.UPDATE_GOLDEN) writeFileSync(outPath, written + "\n");
    // A missing expected file is a failure, never written and compared with itself.
    expect(existsSync(outPath), `${outPath} is missing: run with UPDATE_GOLDEN=1 and review it`).toBe(true);
    expect(written + "\n").toBe(readFileSync(outPath, "utf8"));
    // the dialect's own output is stable: reading and writing it again changes nothing
    expect(docToBody(bodyToDoc(written))).toBe(written);
  });
});
