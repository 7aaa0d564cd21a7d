// The formula engine against LibreOffice Calc: the fixture and formulas of cases.ts are
// written to a CSV sheet, LibreOffice computes it headless, and every formula's result
// must read the same as ours. Run by scripts/suites/extra-libreoffice.sh.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import { evaluateGrid } from "../../frontend/src/tables";
import { displayText } from "../../frontend/src/tables/values";
import { BOTH_ERRORS, DIFFERENT, FIXTURE, FORMULAS } from "./cases";

const COL = 7;
const ALL = [...FORMULAS, ...BOTH_ERRORS.map(([f]) => f), ...DIFFERENT.map(([f]) => f)];
const grid: string[][] = Array.from({ length: Math.max(FIXTURE.length, ALL.length) }, (_, r) => {
  const row = Array.from({ length: COL + 1 }, (_, c) => FIXTURE[r]?.[c] ?? "");
  row[COL] = ALL[r] ?? "";
  return row;
});

function csvField(s: string): string {
  return /[",\n]/.test(s) ? `"${s.replace(/"/g, '""')}"` : s;
}

function parseCsv(text: string): string[][] {
  const out: string[][] = [];
  let row: string[] = [];
  let field = "";
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const ch = text[i];
    if (quoted) {
      if (ch === '"' && text[i + 1] === '"') {
        field += '"';
        i++;
      } else if (ch === '"') quoted = false;
      else field += ch;
    } else if (ch === '"') quoted = true;
    else if (ch === ",") {
      row.push(field);
      field = "";
    } else if (ch === "\n") {
      row.push(field);
      out.push(row);
      row = [];
      field = "";
    } else if (ch !== "\r") field += ch;
  }
  if (field !== "" || row.length) out.push([...row, field]);
  return out;
}

let dir = "";
let theirs: string[][] = [];
const ours = evaluateGrid(grid)!;

beforeAll(() => {
  dir = mkdtempSync(join(tmpdir(), "qn-lo-"));
  writeFileSync(join(dir, "cases.csv"), grid.map((r) => r.map(csvField).join(",")).join("\n") + "\n");
  // Import: comma, quote, UTF-8, from line 1, en-US, no special-number detection, formulas evaluated.
  // Export: values as shown.
  execFileSync(
    "soffice",
    [
      `-env:UserInstallation=file://${join(dir, "profile")}`,
      "--headless",
      "--infilter=CSV:44,34,76,1,,1033,false,false,false,false,false,-1,true",
      "--convert-to",
      "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false",
      "--outdir",
      join(dir, "out"),
      join(dir, "cases.csv"),
    ],
    { stdio: "ignore", timeout: 120000 },
  );
  const file = readdirSync(join(dir, "out")).find((f) => f.endsWith(".csv"));
  theirs = parseCsv(readFileSync(join(dir, "out", file!), "utf8"));
}, 150000);

afterAll(() => {
  if (dir) rmSync(dir, { recursive: true, force: true });
});

/** Their cell as we would show it: numbers rounded to 6 decimals, the rest as written. Their
 *  booleans are the numbers 1 and 0 and come out of the sheet as such. */
function normalise(text: string, mine: string | null): string {
  if ((mine === "TRUE" && text === "1") || (mine === "FALSE" && text === "0")) return mine;
  return /^-?\d+(\.\d+)?(E[+-]?\d+)?$/i.test(text) ? displayText(Number(text)) : text;
}

const theirCell = (i: number) => theirs[i]?.[COL] ?? "";

test.each(FORMULAS.map((f, i) => [f, i] as const))("same result: %s", (_f, i) => {
  const mine = ours[i][COL];
  expect(mine).toBe(normalise(theirCell(i), mine));
});

const ERROR = /^(#[A-Z/0!?]+|Err:\d+)$/;
test.each(BOTH_ERRORS.map(([f, code], i) => [f, code, FORMULAS.length + i] as const))("both errors: %s (ours %s)", (_f, code, i) => {
  expect(ours[i][COL]).toBe(code);
  expect(theirCell(i)).toMatch(ERROR);
});

test("the differences on purpose are ours and are still differences", () => {
  DIFFERENT.forEach(([formula, expected], k) => {
    const i = FORMULAS.length + BOTH_ERRORS.length + k;
    expect(ours[i][COL], formula).toBe(expected);
    expect(normalise(theirCell(i), ours[i][COL]), formula).not.toBe(expected);
  });
});

afterAll(() => {
  console.log(`AGREEMENT ${FORMULAS.length} formulas with the same result, ${BOTH_ERRORS.length} errors on both sides, ${DIFFERENT.length} differences on purpose`);
});
