// Formulas whose results the engine must share with LibreOffice Calc, over one fixture
// table. Each formula goes into column H of its own row; the fixture fills A1:F9.

export const FIXTURE: string[][] = [
  ["Item", "Qty", "Price", "Region", "Score", "Note"],
  ["apple", "3", "1.5", "north", "88", ""],
  ["banana", "12", "0.25", "south", "92.5", "ripe"],
  ["cherry", "7", "4", "north", "75", "sour"],
  ["date", "", "2.75", "east", "60", ""],
  ["elder", "5", "-1.2", "south", "92.5", "wild"],
  ["fig", "20", "3.1", "west", "", "dried"],
  ["grape", "9", "0", "north", "81", "red"],
  ["kiwi", "1", "5.5", "East", "99", "7"],
];

export const FORMULAS: string[] = [
  // operators and precedence
  "=1+2*3", "=(1+2)*3", "=10-4-3", "=2^10", "=-2^2", "=2*-3", "=50%", "=200%*3", "=5%%",
  "=7/2", "=1/3", "=2/3*3", "=1e3+1", "=.5*4", "=1.5E-2*100", "=\"a\"&\"b\"&1", "=1+2&3",
  "=\"x\"&B2*2", "=B2+C2", "=B3*C3-B4", "=B2^2", "=-B3", "=B6/C8", "=\"3\"+4", "=\"2.5\"*2",
  "=\"abc\"+1", "=TRUE+1", "=A2+1", "=1<2", "=2<=2", "=3<>3", "=\"a\"<\"b\"",
  "=\"B\">\"a\"", "=5<\"a\"", "=\"10\"<9", "=B2>B3", "=A2<A3", "=(1<2)=TRUE()",
  // aggregates
  "=SUM(B2:B9)", "=SUM(B9:B2)", "=SUM(F9:B2)", "=SUM(B2:C9)", "=SUM(B2:B9,10,C2)", "=SUM(A1:A9)",
  "=SUM(1,2,3)", "=PRODUCT(B2:B4)", "=PRODUCT(B2:B9)", "=AVERAGE(B2:B9)", "=AVERAGE(E2:E9)",
  "=AVERAGE(C2:C9,100)", "=COUNT(B2:B9)", "=COUNT(A1:F9)", "=COUNTA(B2:B9)", "=COUNTA(F2:F9)",
  "=COUNTBLANK(B2:F9)", "=MIN(C2:C9)", "=MAX(C2:C9)", "=MIN(B2:B9,-3)", "=MAX(A2:A9)", "=MIN(A2:A9)",
  "=MEDIAN(B2:B9)", "=MEDIAN(E2:E9)", "=MEDIAN(1,2,3,4)", "=MODE(E2:E9)",
  "=MODE(1,2,2,3,3)", "=STDEV(B2:B9)", "=VAR(B2:B9)", "=STDEV(C2:C9)", "=VAR(1,2,3,4,5)",
  "=LARGE(B2:B9,1)", "=LARGE(B2:B9,3)", "=SMALL(C2:C9,2)", "=SMALL(B2:B9,7)",
  "=SUMPRODUCT(B2:B9,C2:C9)", "=SUMPRODUCT(B2:B4,C2:C4,E2:E4)", "=SUMPRODUCT(B2:C3)",
  // conditional aggregates and criteria
  "=SUMIF(B2:B9,\">5\")", "=SUMIF(B2:B9,\">=5\")", "=SUMIF(B2:B9,\"<5\")", "=SUMIF(B2:B9,\"<>5\")",
  "=SUMIF(B2:B9,5)", "=SUMIF(B2:B9,\"=12\")", "=SUMIF(D2:D9,\"north\",B2:B9)", "=SUMIF(D2:D9,\"NORTH\",C2:C9)",
  "=SUMIF(D2:D9,\"<>north\",B2:B9)", "=SUMIF(E2:E9,\">80\",C2:C9)", "=SUMIF(E2:E9,\"<=75\",B2:B9)",
  "=COUNTIF(D2:D9,\"north\")", "=COUNTIF(D2:D9,\"east\")", "=COUNTIF(B2:B9,\">3\")", "=COUNTIF(E2:E9,92.5)",
  "=COUNTIF(F2:F9,\"\")", "=COUNTIF(F2:F9,\"<>\")", "=COUNTIF(A2:A9,\">c\")", "=COUNTIF(C2:C9,\"<0\")",
  "=COUNTIF(A2:F9,\"7\")", "=AVERAGEIF(D2:D9,\"south\",E2:E9)", "=AVERAGEIF(B2:B9,\">4\")",
  "=AVERAGEIF(C2:C9,\">=2.75\")", "=AVERAGEIF(D2:D9,\"north\",B2:B9)",
  // math
  "=ABS(-4.5)", "=ABS(C6)", "=SQRT(16)", "=SQRT(2)", "=EXP(1)", "=LN(10)", "=LOG10(1000)",
  "=LOG(8,2)", "=LOG(100)", "=INT(4.7)", "=INT(-4.2)", "=SIGN(-3)", "=SIGN(0)", "=SIGN(C3)",
  "=ROUND(1.26,1)", "=ROUND(2.5,0)", "=ROUND(-2.5,0)", "=ROUND(1.005,2)", "=ROUND(1234.5,-2)", "=ROUND(3.14159)",
  "=ROUNDUP(1.21,1)", "=ROUNDUP(-1.21,1)", "=ROUNDDOWN(1.29,1)", "=ROUNDDOWN(-1.29,1)", "=TRUNC(8.97)",
  "=TRUNC(-8.97,1)", "=CEILING(4.2)", "=CEILING(4.2,0.5)", "=CEILING(13,5)", "=FLOOR(4.7)", "=FLOOR(4.7,0.5)",
  "=FLOOR(13,5)", "=MOD(10,3)", "=MOD(-7,3)", "=MOD(7,-3)", "=MOD(5.5,2)", "=MOD(4,0)",
  "=POWER(2,8)", "=POWER(9,0.5)", "=PI()", "=PI()*2", "=SQRT(B3+B4)",
  // logic
  "=IF(B2>2,\"big\",\"small\")", "=IF(B9>2,\"big\",\"small\")", "=IF(B2>2,\"yes\")", "=IF(B9>2,\"yes\")",
  "=IF(D2=\"north\",C2*2,C2)", "=IF(1,\"t\",\"f\")", "=IF(0,\"t\",\"f\")", "=AND(TRUE(),1)",
  "=AND(B2>1,B3>100)", "=OR(B2>100,B3>1)", "=OR(FALSE(),0)", "=XOR(TRUE(),TRUE())", "=XOR(TRUE(),FALSE(),TRUE())",
  "=NOT(B2>1)", "=NOT(0)", "=TRUE()", "=FALSE()",
  "=IFERROR(B2*2,\"bad\")", "=ISBLANK(F2)", "=ISBLANK(F3)", "=ISNUMBER(B2)", "=ISNUMBER(A2)", "=ISNUMBER(F9)",
  "=ISTEXT(A2)", "=ISTEXT(B2)", "=ISERROR(B2)",
  // text
  "=CONCATENATE(A2,\"-\",B2)", "=CONCAT(A2:A4)", "=CONCAT(\"n=\",B3,\" p=\",C3)", "=TEXTJOIN(\", \",TRUE(),F2:F9)",
  "=TEXTJOIN(\"/\",FALSE(),F2:F5)", "=TEXTJOIN(\"-\",1,A2:B3)", "=LEFT(A3,3)", "=LEFT(A3)", "=RIGHT(A3,2)",
  "=RIGHT(A3,0)", "=RIGHT(A3)", "=MID(A3,2,3)", "=MID(\"spreadsheet\",7,20)", "=LEN(A3)", "=LEN(\"\")", "=LEN(C3)",
  "=LOWER(\"MiXeD\")", "=UPPER(A2)", "=PROPER(\"hello big world\")", "=PROPER(\"o'neil mcdonald-smith\")",
  "=TRIM(\"  lots   of   space  \")", "=REPT(\"ab\",3)", "=REPT(\"x\",0)", "=SUBSTITUTE(\"a-b-c\",\"-\",\"+\")",
  "=SUBSTITUTE(A3,\"a\",\"o\")", "=SUBSTITUTE(\"abc\",\"\",\"x\")", "=REPLACE(\"abcdef\",2,3,\"XY\")",
  "=REPLACE(\"abc\",4,0,\"d\")", "=FIND(\"a\",A3)", "=FIND(\"a\",A3,3)", "=FIND(\"A\",A3)", "=FIND(\"z\",A3)",
  "=SEARCH(\"A\",A3)", "=SEARCH(\"NAN\",A3)", "=EXACT(\"abc\",\"abc\")", "=EXACT(\"abc\",\"ABC\")",
  "=VALUE(\"42\")", "=VALUE(\"3.5\")", "=VALUE(\"1,234\")", "=CHAR(65)", "=CODE(\"A\")", "=CODE(A3)",
  "=LEN(B3&C3)", "=UPPER(LEFT(A4,1))&MID(A4,2,10)",
  // lookup
  "=VLOOKUP(\"cherry\",A2:E9,2,FALSE())", "=VLOOKUP(\"CHERRY\",A2:E9,5,FALSE())", "=VLOOKUP(\"fig\",A2:C9,3,0)",
  "=VLOOKUP(\"zzz\",A2:C9,2,FALSE())", "=VLOOKUP(\"c\",A2:C9,2)", "=VLOOKUP(\"d\",A2:C9,3,TRUE())",
  "=VLOOKUP(\"a\",A2:C9,2)", "=VLOOKUP(\"zz\",A2:C9,2)",
  "=VLOOKUP(12,B2:C4,2,FALSE())", "=HLOOKUP(\"Price\",A1:F9,3,FALSE())", "=HLOOKUP(\"Score\",A1:F9,9,0)",
  "=HLOOKUP(\"Zzz\",A1:F9,2,FALSE())", "=INDEX(A1:F9,3,2)", "=INDEX(A2:A9,4)", "=INDEX(B2:C9,8,2)",
  "=MATCH(\"fig\",A2:A9,0)", "=MATCH(\"FIG\",A2:A9,0)",
  "=MATCH(\"d\",A2:A9)", "=MATCH(\"d\",A2:A9,1)", "=MATCH(\"zzz\",A2:A9,0)", "=MATCH(\"Score\",A1:F1,0)",
  "=MATCH(7,B2:B9,0)", "=CHOOSE(2,\"a\",\"b\",\"c\")", "=CHOOSE(3,B2,B3,B4)",
  "=INDEX(B2:B9,MATCH(\"kiwi\",A2:A9,0))", "=SUM(INDEX(B2:C9,2,1),INDEX(B2:C9,2,2))",
  // dates
  "=YEAR(\"2024-03-15\")", "=MONTH(\"2024-03-15\")", "=DAY(\"2024-03-15\")", "=WEEKDAY(\"2024-03-15\")",
  "=WEEKDAY(\"2024-03-17\")", "=YEAR(\"2023-12-31\")", "=MONTH(\"2024-02-29\")", "=DAY(\"2024-02-29\")",
  "=HOUR(\"2024-03-15 14:35\")", "=MINUTE(\"2024-03-15 14:35\")", "=DAYS(\"2024-03-15\",\"2024-01-01\")",
  "=DAYS(\"2024-01-01\",\"2024-03-15\")", "=DAYS(\"2025-01-01\",\"2024-01-01\")", "=DAYS(\"2024-04-01\",\"2024-03-01\")",
  "=YEAR(DATE(2024,14,1))", "=MONTH(DATE(2024,14,1))", "=DAY(DATE(2024,2,30))", "=MONTH(DATE(2024,2,30))",
  "=DAY(DATE(2023,12,32))", "=YEAR(DATE(2023,12,32))", "=DAYS(DATE(2024,3,1),DATE(2024,2,1))",
  "=YEAR(\"garbage\")",
  // numbers as a spreadsheet keeps them: sums that are equal up to the last bit, halves, fractions
  "=0.1+0.2=0.3", "=SUM(0.1,0.2)=0.3", "=1-0.9=0.1", "=ROUND(2.675,2)", "=INT(-0.5)", "=MOD(-1,3)",
  "=TRUNC(1234.567,-2)", "=ROUNDUP(-2.1)", "=REPT(\"ab\",2.9)", "=LEFT(\"abcdef\",2.9)", "=CHAR(65.9)",
  "=WEEKDAY(DATE(2024,1,1))", "=\"1e3\"+0", "=TRUE()+TRUE()", "=LARGE(E2:E9,2)", "=ISNUMBER(\"5\")",
  "=ISTEXT(F2)", "=LEN(12.5)", "=SUMIF(C2:C9,\">=\"&C4)", "=COUNTIF(E2:E9,\">=\"&E3)",
  // errors and how they travel
  "=1/0", "=B2/0", "=B2/B9-B9", "=SUM(B2:B9)/0", "=NOSUCH(1)", "=nosuch",
  "=1/0+VLOOKUP(\"x\",A2:A3,1,0)", "=VLOOKUP(\"x\",A2:A3,1,0)+1",
  "=LEN(VLOOKUP(\"x\",A2:A3,1,0))", "=SUM(B2:B9,1/0)", "=IF(1/0,1,2)", "=CONCAT(\"a\",1/0)",
];

/** Formulas that are errors on both sides, with our code; the other side writes codes of its
 *  own ("Err:502" for an invalid argument, "Err:520" for a formula cut short) or another code
 *  where our rules name the error. */
export const BOTH_ERRORS: [string, string][] = [
  ["=MODE(B2:B9)", "#N/A"], // no value occurs twice
  ["=SQRT(-1)", "#VALUE!"],
  ["=LOG(0)", "#VALUE!"],
  ["=VALUE(\"abc\")", "#VALUE!"],
  ["=VLOOKUP(\"apple\",A2:C9,0,FALSE())", "#VALUE!"], // index below 1
  ["=INDEX(A1:F9,10,1)", "#REF!"],
  ["=INDEX(A1:F9,1,7)", "#REF!"],
  ["=CHOOSE(4,\"a\",\"b\",\"c\")", "#VALUE!"],
  ["=CHOOSE(0,\"a\",\"b\")", "#VALUE!"],
  ["=1+", "#VALUE!"], // a formula cut short
];

/** Where our rules differ on purpose, with our result; the other side's is in parentheses.
 *  Kept here for the record and checked against our engine only. */
export const DIFFERENT: [string, string][] = [
  ["=\"abc\"=\"ABC\"", "TRUE"], // texts compare ignoring case (the sheet's default is case-sensitive: FALSE)
  ["=FLOOR(5,0)", "#DIV/0!"], // (0)
  ["=IFERROR(VLOOKUP(\"zzz\",A2:B9,2,FALSE()),\"none\")", "#N/A"], // an error raised in an argument is the result (none)
  ["=ISERROR(MATCH(\"zzz\",A2:A9,0))", "#N/A"], // likewise (TRUE)
  ["=ISERROR(1/0)", "#DIV/0!"], // likewise (TRUE)
  ["=CODE(\"\")", "#VALUE!"], // (0)
  ["=(1+2", "#VALUE!"], // a missing ")" is an error, not mended (3)
  ["=SUM(1,2", "#VALUE!"], // (3)
  ["=IFERROR(H999,0)", ""], // a cell outside the table is empty text (0)
  ["=2^3^2", "512"], // "^" is right-associative (64)
  ["=IF(TRUE(),1,1/0)", "#DIV/0!"], // every argument is evaluated (1)
  ["=B5=0", "FALSE"], // blank text is not the number 0 (TRUE)
];
