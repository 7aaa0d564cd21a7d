// The formula functions as listed in the Data tab, by group.

export const FORMULA_HINTS: { group: string; items: string[] }[] = [
  {
    group: "Math",
    items: [
      "SUM(B2:B9)", "AVERAGE(…)", "COUNT(…)", "COUNTA(…)", "MIN(…)", "MAX(…)", "PRODUCT(…)", "MEDIAN(…)", "MODE(…)", "STDEV(…)", "VAR(…)",
      "LARGE(range, k)", "SMALL(range, k)", "ABS(n)", "ROUND(n, digits)", "ROUNDUP / ROUNDDOWN", "INT(n)", "TRUNC(n, digits)", "MOD(n, d)",
      "SQRT(n)", "POWER(n, p)", "EXP / LN / LOG / LOG10", "CEILING / FLOOR(n, sig)", "SIGN(n)", "PI()", "SUMPRODUCT(r1, r2)",
    ],
  },
  {
    group: "Conditions",
    items: ["IF(test, then, else)", 'SUMIF(range, ">5", sum)', "COUNTIF(range, crit)", "AVERAGEIF(range, crit)", "AND / OR / XOR / NOT", "IFERROR(value, fallback)", "ISBLANK / ISNUMBER / ISTEXT / ISERROR"],
  },
  {
    group: "Text",
    items: [
      "CONCAT(a, b, …) or a & b", "TEXTJOIN(sep, skipEmpty, …)", "LEFT / RIGHT / MID", "LEN / LOWER / UPPER / PROPER / TRIM", "SUBSTITUTE(s, from, to)",
      "REPLACE(s, start, len, new)", "FIND / SEARCH(what, in)", "REPT(s, n)", "EXACT(a, b)", "VALUE(text)", "CHAR / CODE",
    ],
  },
  {
    group: "Lookup",
    items: ["VLOOKUP(val, A2:C9, col, FALSE)", "HLOOKUP(val, range, row, FALSE)", "INDEX(range, row, col)", "MATCH(val, range, 0)", "CHOOSE(k, a, b, …)"],
  },
  {
    group: "Dates",
    items: ["TODAY() / NOW()", "DATE(y, m, d)", "YEAR / MONTH / DAY(date)", "HOUR / MINUTE(date)", "WEEKDAY(date)", "DAYS(end, start)"],
  },
];
