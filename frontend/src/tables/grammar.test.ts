import { describe, expect, test } from "vitest";
import { evaluateGrid } from "./evaluate";
import { show } from "./testGrid";

describe("operators", () => {
  test.each([
    ["=1+2*3", "7"],
    ["=(1+2)*3", "9"],
    ["=10-4-3", "3"],
    ["=2^3^2", "512"],
    ["=(2^3)^2", "64"],
    ["=-2^2", "4"],
    ["=2^-1", "0.5"],
    ["=-50%", "-0.5"],
    ["=10%", "0.1"],
    ["=5%%", "0.0005"],
    ["=200%*3", "6"],
    ["=1/3", "0.333333"],
    ["=2/3", "0.666667"],
    ["=1e3+.5", "1000.5"],
    ["=1.5E-2*100", "1.5"],
    ["=0.1+0.2", "0.3"],
    ["=1+2&3", "33"],
    ['="a"&"b"&1.50', "ab1.5"],
    ['="Total: "&B2*2', "Total: 6"],
    ["=TRUE&FALSE", "TRUEFALSE"],
    ['="say ""hi"""', 'say "hi"'],
    ["=  1 +\t2 ", "3"],
    ["=+3", "3"],
    ['="3"+4', "7"],
    ['="50%"*2', "1"],
    ['="$1,200"+1', "1201"],
    ["=TRUE+TRUE", "2"],
    ['=""+1', "1"],
    ["=D3+1", "1"],
    ["=pi*0", "0"],
    ["=sum(b2:b3)", "15"],
    ["=$B$2+B$3+$B3", "27"],
  ])("%s → %s", (f, want) => expect(show(f)).toBe(want));
});

describe("comparisons follow numbers < texts < booleans", () => {
  test.each([
    ["=1<2", "TRUE"],
    ["=2<=2", "TRUE"],
    ["=3<>3", "FALSE"],
    ['="abc"="ABC"', "TRUE"],
    ['="a"<"B"', "TRUE"],
    ['=5<"a"', "TRUE"],
    ['="10"<9', "FALSE"],
    ["=TRUE>99", "TRUE"],
    ['=FALSE>"zzz"', "TRUE"],
    ["=FALSE<TRUE", "TRUE"],
    ["=1<2<3", "FALSE"],
    ["=1=1=TRUE", "TRUE"],
    ["=D3=0", "FALSE"],
    ['=D3=""', "TRUE"],
    ["=1+1=2", "TRUE"],
    ['="a"&"b"="AB"', "TRUE"],
    ["=0.1+0.2=0.3", "TRUE"],
    ["=1-0.9=0.1", "TRUE"],
    ["=0.1+0.2>0.3", "FALSE"],
    ["=0.3<=0.1+0.2", "TRUE"],
    ["=1+1E-14=1", "FALSE"],
    ["=1E-300=0", "FALSE"],
  ])("%s → %s", (f, want) => expect(show(f)).toBe(want));

  test.each([
    ['=COUNTIF(A1:A3,"0.3")', "1"],
    ['=SUMIF(A1:A3,"<=0.3",B1:B3)', "1"],
    ["=VLOOKUP(0.3,A1:B3,2,FALSE)", "1"],
    ["=VLOOKUP(0.1*3,A1:B3,2,FALSE)", "1"],
    ["=MATCH(0.7,A1:A3,0)", "3"],
  ])("numbers equal up to binary noise meet in criteria and lookups: %s → %s", (f, want) =>
    expect(show(f, [["=0.1+0.2", "1"], ["0.6", "2"], ["=0.1*7", "4"]])).toBe(want));
});

describe("syntax faults", () => {
  test.each([
    ["=1+", "#VALUE!"],
    ["=(1+2", "#VALUE!"],
    ["=SUM(1,2", "#VALUE!"],
    ["=1 2", "#VALUE!"],
    ["=1+#", "#VALUE!"],
    ['="open', "#VALUE!"],
    ["=A1:5", "#REF!"],
    ["=SUM(A1:foo)", "#REF!"],
    ["=NOSUCH(1)", "#NAME?"],
    ["=nosuch", "#NAME?"],
    ["=A1.5", "#NAME?"],
    ["=SUM(1;2;3)", "6"],
  ])("%s → %s", (f, want) => expect(show(f)).toBe(want));
});

describe("what counts as a formula", () => {
  test("a lone '=' and plain texts are not formulas; no formula gives null", () => {
    expect(evaluateGrid([["=", "12", "text"]])).toBeNull();
    expect(evaluateGrid([[" =1+1 ", "="]])).toEqual([["2", null]]);
  });
});

describe("references and ranges", () => {
  const grid = [
    ["1", "2", "3"],
    ["4", "5", "6"],
  ];
  test.each([
    ["=SUM(A1:C2)", "21"],
    ["=SUM(C2:A1)", "21"],
    ["=SUM(A2:C1)", "21"],
    ["=SUM(C1:A2)", "21"],
    ["=SUM(A1:Z2)", "21"],
    ["=SUM(B2:B50)", "5"],
    ["=SUM(D1:E9)", "0"],
    ["=COUNT(A1:ZZ2)", "6"],
    ["=COUNT(A1:ZZ100)", "#CYCLE!"],
    ["=Z99", ""],
    ['=Z99&"x"', "x"],
    ["=Z99+1", "1"],
    ["=A1:A2", "#VALUE!"],
    ["=A1:A1*3", "3"],
    ["=A1:B2+1", "#VALUE!"],
    ["=AA1", ""],
  ])("%s → %s", (f, want) => expect(show(f, grid)).toBe(want));
});
