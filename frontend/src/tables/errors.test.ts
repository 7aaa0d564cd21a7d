import { describe, expect, test } from "vitest";
import { computeGrid, evaluateGrid } from "./evaluate";

/** Display texts of a grid's formula cells, row by row ("" for other cells). */
function shown(grid: string[][]): string[][] {
  return evaluateGrid(grid)!.map((r) => r.map((v) => v ?? ""));
}

describe("error values", () => {
  test("each error value comes from its own fault", () => {
    const grid = [["5", "=A1/0", "=VLOOKUP(9,A1:A1,1,FALSE)", "=INDEX(A1:A1,2)", "=FOO()", '="x"*2', "=C1"]];
    expect(shown(grid)[0].slice(1)).toEqual(["#DIV/0!", "#N/A", "#REF!", "#NAME?", "#VALUE!", "#N/A"]);
  });

  test("an error from a referenced cell travels as a value and is raised where a value is needed", () => {
    const grid = [
      ["=1/0", "=A1", "=IFERROR(A1,0)", "=ISERROR(A1)", "=A1+1", "=SUM(A1:B1)", "=COUNTA(A1:B1)", '=A1&"x"'],
      ["=NA", "=IF(ISERROR(A1),\"bad\",A1)", "=COUNTIF(A1:H1,\">0\")", "=ISNUMBER(A1)", "=IFERROR(A1:B1,\"many\")", "=LEN(A2)", "", ""],
    ];
    expect(shown(grid)).toEqual([
      ["#DIV/0!", "#DIV/0!", "0", "TRUE", "#DIV/0!", "#DIV/0!", "2", "#DIV/0!"],
      ["#NAME?", "bad", "1", "FALSE", "many", "#NAME?", "", ""],
    ]);
  });

  test("an error raised while evaluating an argument is the cell's result", () => {
    const grid = [["=IFERROR(1/0,0)", "=IF(TRUE,1,1/0)", "=ISERROR(1/0)", "=IFERROR(VLOOKUP(1,A2:A2,1,FALSE),0)"], ["2"]];
    expect(shown(grid)[0]).toEqual(["#DIV/0!", "#DIV/0!", "#DIV/0!", "#N/A"]);
  });

  test("a non-finite number shows as #DIV/0!", () => {
    expect(shown([["=10^400", "=EXP(1000)", "=POWER(0,-1)"]])[0]).toEqual(["#DIV/0!", "#DIV/0!", "#DIV/0!"]);
  });
});

describe("cycles", () => {
  test.each([
    ["a cell referring to itself", [["=A1"]], [["#CYCLE!"]]],
    ["two cells referring to each other", [["=B1", "=A1+1"]], [["#CYCLE!", "#CYCLE!"]]],
    ["a range that holds the cell", [["1", "2", "=SUM(A1:C1)"]], [["", "", "#CYCLE!"]]],
    ["a loop of three with a bystander", [["=B1", "=C1", "=A1", "=5*2"]], [["#CYCLE!", "#CYCLE!", "#CYCLE!", "10"]]],
    ["a cycle caught where it closes", [["=IFERROR(B1,0)", "=A1"]], [["0", "#CYCLE!"]]],
  ])("%s", (_name, grid, want) => expect(shown(grid)).toEqual(want));

  test("a cell used by many formulas is evaluated once and chains stay correct", () => {
    const rows = 300;
    const grid = Array.from({ length: rows }, (_, r) => [String(r + 1), r === 0 ? "=A1" : `=B${r}+A${r + 1}`]);
    const out = evaluateGrid(grid)!;
    expect(out[rows - 1][1]).toBe(String((rows * (rows + 1)) / 2));
  });
});

describe("computed grid", () => {
  test("formula cells are replaced by their display text, others trimmed", () => {
    expect(computeGrid([[" a ", "=1+1"], ["=A1&\"!\"", " 3 "]])).toEqual([
      ["a", "2"],
      ["a!", "3"],
    ]);
    expect(computeGrid([[" x "]])).toEqual([["x"]]);
  });
});
