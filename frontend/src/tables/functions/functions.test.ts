import { describe, expect, test } from "vitest";
import { FORMULA_FUNCTIONS } from "./index";
import { show } from "../testGrid";

// The table of testGrid: B2:B5 = 3, 12, 7, blank; C2:C5 = "$1.50", "0.25", "(4)", "10%";
// D2:D5 = "fresh", blank, "sour", "2024-03-15".

const run = (cases: [string, string][]) => test.each(cases)("%s → %s", (f, want) => expect(show(f)).toBe(want));

test("the function list holds every name once, in order", () => {
  expect(FORMULA_FUNCTIONS.length).toBe(83);
  expect(new Set(FORMULA_FUNCTIONS).size).toBe(83);
  expect([...FORMULA_FUNCTIONS].sort()).toEqual(FORMULA_FUNCTIONS);
  for (const name of ["AVG", "CONCATENATE", "TEXTJOIN", "SUMPRODUCT", "DAYS", "XOR", "PI"]) expect(FORMULA_FUNCTIONS).toContain(name);
});

describe("math", () => {
  run([
    ["=SUM(B2:B5)", "22"],
    ["=SUM(C2:C5)", "7.75"],
    ['=SUM(B2:B3,10,"5",TRUE)', "31"],
    ['=SUM("x")', "#VALUE!"],
    ["=SUM(A2:A5)", "0"],
    ['=SUM(B2:B3,"=1")', "#VALUE!"],
    ["=PRODUCT(B2:B4)", "252"],
    ["=PRODUCT(A2:A3)", "0"],
    ["=AVERAGE(B2:B5)", "7.333333"],
    ["=AVG(1,2)", "1.5"],
    ["=AVERAGE(A2:A5)", "#DIV/0!"],
    ["=COUNT(A1:D5)", "7"],
    ['=COUNT(1,"x","2")', "2"],
    ["=COUNTA(B2:D5)", "10"],
    ["=COUNTBLANK(B2:D5)", "2"],
    ["=MIN(B2:B5)", "3"],
    ["=MAX(C2:C5)", "10"],
    ["=MIN(A2:A5)", "0"],
    ["=MEDIAN(B2:B5)", "7"],
    ["=MEDIAN(1,2,3,10)", "2.5"],
    ["=MEDIAN(A2:A3)", "#DIV/0!"],
    ["=MODE(1,2,2,3,3)", "2"],
    ["=MODE(3,1,3,1)", "3"],
    ["=MODE(B2:B5)", "#N/A"],
    ["=STDEV(2,4,4,4,5,5,7,9)", "2.13809"],
    ["=VAR(1,2,3,4)", "1.666667"],
    ["=STDEV(5)", "#DIV/0!"],
    ["=VAR(A2:A5)", "#DIV/0!"],
    ["=LARGE(B2:B5,1)", "12"],
    ["=LARGE(B2:B5,3)", "3"],
    ["=SMALL(B2:B5,2)", "7"],
    ["=SMALL(B2:B5,4)", "#N/A"],
    ["=LARGE(B2:B5,0)", "#N/A"],
    ["=SUMPRODUCT(B2:B4,C2:C4)", "-20.5"],
    ["=SUMPRODUCT(B2:B5,A2:A5)", "0"],
    ["=SUMPRODUCT(B2:B4,C2:C5)", "#VALUE!"],
    ["=ABS(-2.5)", "2.5"],
    ["=SQRT(16)", "4"],
    ["=SQRT(-4)", "#VALUE!"],
    ["=EXP(0)", "1"],
    ["=LN(0)", "#VALUE!"],
    ["=LN(EXP(2))", "2"],
    ["=LOG10(0.001)", "-3"],
    ["=LOG10(-1)", "#VALUE!"],
    ["=LOG(8,2)", "3"],
    ["=LOG(1000)", "3"],
    ["=LOG(8,1)", "#VALUE!"],
    ["=LOG(8,-2)", "#VALUE!"],
    ["=INT(-4.2)", "-5"],
    ["=SIGN(-0.1)", "-1"],
    ["=ROUND(1.26,1)", "1.3"],
    ["=ROUND(2.5)", "3"],
    ["=ROUND(-2.5,0)", "-3"],
    ["=ROUND(1.005,2)", "1.01"],
    ["=ROUND(1234.5,-2)", "1200"],
    ["=ROUNDUP(1.21,1)", "1.3"],
    ["=ROUNDUP(-1.21,1)", "-1.3"],
    ["=ROUNDDOWN(-1.29,1)", "-1.2"],
    ["=TRUNC(8.97)", "8"],
    ["=TRUNC(-8.97,1)", "-8.9"],
    ["=CEILING(4.2)", "5"],
    ["=CEILING(1.1,0.1)", "1.1"],
    ["=CEILING(13,5)", "15"],
    ["=CEILING(13,0)", "0"],
    ["=FLOOR(4.7,0.5)", "4.5"],
    ["=FLOOR(13,0)", "#DIV/0!"],
    ["=MOD(-7,3)", "2"],
    ["=MOD(7,-3)", "-2"],
    ["=MOD(4,0)", "#DIV/0!"],
    ["=POWER(2,10)", "1024"],
    ["=PI()", "3.141593"],
    ["=ROUND()", "#VALUE!"],
    ["=ABS(1,2)", "#VALUE!"],
  ]);
});

describe("conditions", () => {
  run([
    ['=IF(B2>2,"big","small")', "big"],
    ['=IF(B2>5,"big")', "FALSE"],
    ['=IF("true",1,2)', "1"],
    ['=IF("",1,2)', "2"],
    ['=IF("maybe",1,2)', "#VALUE!"],
    ["=IF(1)", "#VALUE!"],
    ["=IF(B4,C2,C3)", "1.5"],
    ["=AND(TRUE,1,\"TRUE\")", "TRUE"],
    ["=AND(B2:B4)", "TRUE"],
    ["=AND(B2:B5)", "FALSE"],
    ["=AND(A2)", "#VALUE!"],
    ["=OR(FALSE,0,\"\")", "FALSE"],
    ["=OR(B5,1)", "TRUE"],
    ["=XOR(TRUE,TRUE,TRUE)", "TRUE"],
    ["=XOR(TRUE,TRUE)", "FALSE"],
    ["=NOT(\"false\")", "TRUE"],
    ["=IFERROR(B2,0)", "3"],
    ["=IFERROR(B2:B3,0)", "0"],
    ["=IFERROR(5)", "#VALUE!"],
    ["=ISBLANK(B5)", "TRUE"],
    ["=ISBLANK(D2)", "FALSE"],
    ["=ISNUMBER(C2)", "TRUE"],
    ["=ISNUMBER(D5)", "FALSE"],
    ["=ISTEXT(D5)", "TRUE"],
    ["=ISTEXT(B5)", "FALSE"],
    ["=ISERROR(B2:B3)", "TRUE"],
    ["=ISERROR(B2)", "FALSE"],
    ["=ISBLANK(B2:B3)", "#VALUE!"],
    ["=TRUE()", "TRUE"],
    ["=FALSE", "FALSE"],
  ]);
});

describe("criteria", () => {
  run([
    ['=SUMIF(B2:B5,">5")', "19"],
    ['=SUMIF(B2:B5,">=7")', "19"],
    ['=SUMIF(B2:B5,"<7")', "3"],
    ['=SUMIF(B2:B5,"<>7")', "15"],
    ["=SUMIF(B2:B5,7)", "7"],
    ['=SUMIF(B2:B5,"=12")', "12"],
    ['=SUMIF(B2:B5," > 5")', "0"],
    ['=SUMIF(B2:B5,"> 5")', "19"],
    ['=SUMIF(D2:D5,"FRESH",B2:B5)', "3"],
    ['=SUMIF(D2:D5,"<>fresh",B2:B5)', "19"],
    ['=SUMIF(D2:D5,"",B2:B5)', "12"],
    ['=SUMIF(D2:D5,"<>",B2:B5)', "10"],
    ['=SUMIF(A2:A5,">b",B2:B5)', "19"],
    ['=SUMIF(D2:D5,"sour",B2)', "7"],
    ['=SUMIF(5,">1")', "#VALUE!"],
    ['=COUNTIF(B2:B5,">0")', "3"],
    ['=COUNTIF(D2:D5,">0")', "0"],
    ['=COUNTIF(D2:D5,"<>0")', "4"],
    ['=COUNTIF(C2:C5,"<0")', "1"],
    ['=COUNTIF(A1:D5,"apple")', "1"],
    ['=COUNTIF(B2:B5,"")', "1"],
    ['=AVERAGEIF(B2:B5,">4")', "9.5"],
    ['=AVERAGEIF(D2:D5,"sour",C2:C5)', "-4"],
    ['=AVERAGEIF(B2:B5,">100")', "#DIV/0!"],
  ]);

  test("errors never match a criterion, and TRUE matches its display text", () => {
    const grid = [["=1/0", "=TRUE", "1"]];
    expect(show('=COUNTIF(A1:C1,"<>1")', grid)).toBe("1");
    expect(show('=COUNTIF(A1:C1,"true")', grid)).toBe("1");
    expect(show('=SUMIF(C1,1,A1)', grid)).toBe("#DIV/0!");
  });
});

describe("text", () => {
  run([
    ['=CONCATENATE(A2,"-",B2)', "apple-3"],
    ["=CONCAT(A2:A4)", "applebananacherry"],
    ['=CONCAT("n=",1/4,TRUE)', "n=0.25TRUE"],
    ['=TEXTJOIN(", ",TRUE,D2:D5)', "fresh, sour, 2024-03-15"],
    ['=TEXTJOIN("/",FALSE,D2:D4)', "fresh//sour"],
    ['=TEXTJOIN("/",TRUE)', "#VALUE!"],
    ["=LEFT(A3,3)", "ban"],
    ["=LEFT(A3)", "b"],
    ["=LEFT(A3,-1)", "#VALUE!"],
    ["=RIGHT(A3,2)", "na"],
    ["=RIGHT(A3,0)", ""],
    ["=RIGHT(A3,99)", "banana"],
    ["=MID(A3,2,3)", "ana"],
    ['=MID("abc",5,2)', ""],
    ["=MID(A3,0,2)", "#VALUE!"],
    ["=LEN(A3)", "6"],
    ["=LEN(C2)", "3"],
    ['=LOWER("MiXeD")', "mixed"],
    ["=UPPER(A2)", "APPLE"],
    ['=PROPER("hello bIG world-wide")', "Hello Big World-Wide"],
    ['=TRIM("  lots \t of   space ")', "lots of space"],
    ['=REPT("ab",3)', "ababab"],
    ['=REPT("ab",-2)', ""],
    ['=SUBSTITUTE("a-b-c","-","+")', "a+b+c"],
    ['=SUBSTITUTE("abc","","x")', "abc"],
    ['=REPLACE("abcdef",2,3,"XY")', "aXYef"],
    ['=FIND("a",A3)', "2"],
    ['=FIND("a",A3,3)', "4"],
    ['=FIND("A",A3)', "#VALUE!"],
    ['=SEARCH("A",A3)', "2"],
    ['=SEARCH("NAN",A3,4)', "#VALUE!"],
    ['=EXACT("abc","ABC")', "FALSE"],
    ['=EXACT(B2,"3")', "TRUE"],
    ['=VALUE("1,234.5")', "1234.5"],
    ['=VALUE("12%")', "0.12"],
    ['=VALUE("abc")', "#VALUE!"],
    ['=VALUE("")', "#VALUE!"],
    ["=CHAR(65)", "A"],
    ['=CODE("a")', "97"],
    ['=CODE("")', "#VALUE!"],
  ]);
});

describe("lookup", () => {
  run([
    ['=VLOOKUP("cherry",A2:C5,2,FALSE)', "7"],
    ['=VLOOKUP("CHERRY",A2:C5,3,0)', "-4"],
    ['=VLOOKUP("zzz",A2:C5,2,FALSE)', "#N/A"],
    ['=VLOOKUP("apple",A2:C5,0,FALSE)', "#VALUE!"],
    ['=VLOOKUP("apple",A2:C5,9,FALSE)', ""],
    ['=VLOOKUP("c",A2:C5,2)', "12"],
    ['=VLOOKUP("a",A2:C5,2,TRUE)', "#N/A"],
    ['=VLOOKUP("zz",A2:C5,2)', ""],
    ['=HLOOKUP("Price",A1:D5,2,FALSE)', "1.5"],
    ['=HLOOKUP("Qty",A1:D5,4,FALSE)', "7"],
    ['=HLOOKUP("Pz",A1:D5,3)', "banana"],
    ["=INDEX(A1:D5,3,2)", "12"],
    ["=INDEX(A2:A5,4)", "date"],
    ["=INDEX(A1:D5,6,1)", "#REF!"],
    ["=INDEX(A1:D5,1,0)", "#REF!"],
    ['=MATCH("cherry",A2:A5,0)', "3"],
    ['=MATCH("c",A2:A5)', "2"],
    ['=MATCH("zzz",A2:A5,0)', "#N/A"],
    ["=MATCH(5,B2:B4,-1)", "3"],
    ['=MATCH("Note",A1:D1,0)', "4"],
    ['=CHOOSE(2,"a","b","c")', "b"],
    ['=CHOOSE(4,"a","b","c")', "#VALUE!"],
    ["=CHOOSE(3,B2,B3,B4)", "7"],
    ['=INDEX(B2:B5,MATCH("cherry",A2:A5,0))', "7"],
  ]);

  test("approximate lookups take the last key not greater, stopping at the first greater one", () => {
    const grid = [
      ["0", "F"],
      ["50", "D"],
      ["70", "B"],
      ["90", "A"],
      ["60", "x"],
    ];
    expect(show("=VLOOKUP(75,A1:B4,2)", grid)).toBe("B");
    expect(show("=VLOOKUP(90,A1:B4,2)", grid)).toBe("A");
    expect(show("=VLOOKUP(-1,A1:B4,2)", grid)).toBe("#N/A");
    expect(show("=VLOOKUP(65,A1:B5,2)", grid)).toBe("D");
    expect(show("=MATCH(95,A1:A4)", grid)).toBe("4");
    expect(show("=HLOOKUP(2,A6:C7,2)", [...grid, ["1", "2", "3"], ["one", "two", "three"]])).toBe("two");
  });
});

describe("dates", () => {
  run([
    ['=YEAR("2024-03-15")', "2024"],
    ["=MONTH(D5)", "3"],
    ['=DAY("3/15/2024")', "15"],
    ['=DAY("15.03.2024")', "15"],
    ['=MONTH("Mar 15, 2024")', "3"],
    ['=MONTH("15 December 2024")', "12"],
    ['=WEEKDAY("2024-03-17")', "1"],
    ['=WEEKDAY("2024-03-15")', "6"],
    ['=HOUR("2024-03-15 14:35")', "14"],
    ['=MINUTE("2024-03-15 14:35")', "35"],
    ['=HOUR("2:05 pm")', "14"],
    ['=DAYS("2024-03-15","2024-01-01")', "74"],
    ['=DAYS("2024-01-01","2024-03-15")', "-74"],
    ['=DAYS("2024-04-01","2024-03-01")', "31"],
    ["=DATE(2024,3,5)", "2024-03-05"],
    ["=DATE(2024,14,1)", "2025-02-01"],
    ["=DATE(2024,2,30)", "2024-03-01"],
    ["=DATE(2023,12,32)", "2024-01-01"],
    ["=YEAR(DATE(2024,1,0))", "2023"],
    ['=YEAR("garbage")', "#VALUE!"],
    ['=YEAR("2024-02-30")', "#VALUE!"],
    ["=YEAR(B2)", "1970"],
    ["=YEAR(TRUE)", "#VALUE!"],
    ['=DAYS(DATE(2024,3,1),"2024-02-01")', "29"],
  ]);

  test("TODAY and NOW give the local date and time", () => {
    const now = new Date();
    const pad = (n: number) => String(n).padStart(2, "0");
    const today = `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
    expect(show("=TODAY()")).toBe(today);
    expect(show("=NOW()")).toMatch(new RegExp(`^${today} \\d\\d:\\d\\d$`));
    expect(show("=DAYS(TODAY(),DATE(2000,1,1))")).toBe(String(Math.round((new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime() - new Date(2000, 0, 1).getTime()) / 86400000)));
  });
});
