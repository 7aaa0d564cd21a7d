import { describe, expect, test } from "vitest";
import { formatDate, parseDate } from "./dates";
import { plainCellValue, readNumber } from "./numbers";
import { formatNumber } from "./values";

describe("reading numbers from cell texts", () => {
  test.each([
    ["12", { kind: "number", value: 12, prefix: "", suffix: "" }],
    [" -3.5 ", { kind: "number", value: -3.5, prefix: "", suffix: "" }],
    ["1,234,567.8", { kind: "number", value: 1234567.8, prefix: "", suffix: "" }],
    ["1 000", { kind: "number", value: 1000, prefix: "", suffix: "" }],
    ["$1,200", { kind: "number", value: 1200, prefix: "$", suffix: "" }],
    ["€ 5", { kind: "number", value: 5, prefix: "€", suffix: "" }],
    ["£3", { kind: "number", value: 3, prefix: "£", suffix: "" }],
    ["¥100", { kind: "number", value: 100, prefix: "¥", suffix: "" }],
    ["₹7.5", { kind: "number", value: 7.5, prefix: "₹", suffix: "" }],
    ["-$5", { kind: "number", value: -5, prefix: "$", suffix: "" }],
    ["(40)", { kind: "number", value: -40, prefix: "", suffix: "" }],
    ["($1,000.50)", { kind: "number", value: -1000.5, prefix: "$", suffix: "" }],
    ["12.5%", { kind: "number", value: 12.5, prefix: "", suffix: "%" }],
    [".5", { kind: "number", value: 0.5, prefix: "", suffix: "" }],
    ["1e3", { kind: "number", value: 1000, prefix: "", suffix: "" }],
    ["", { kind: "empty" }],
    ["   ", { kind: "empty" }],
    ["abc", { kind: "text" }],
    ["12abc", { kind: "text" }],
    ["$", { kind: "text" }],
    ["1.2.3", { kind: "text" }],
    ["Infinity", { kind: "text" }],
    ["0x10", { kind: "text" }],
    ["10/5", { kind: "text" }],
    ["Q1 2024", { kind: "text" }],
  ])("%j", (text, want) => expect(readNumber(text)).toEqual(want));

  test.each(["2024-03-15", "3/15/2024", "15.03.2024", "Mar 15, 2024", "15 march 2024", "2024-03-15 09:30", "14:30", "1-Feb-2023"])(
    "%s reads as a date",
    (text) => expect(readNumber(text).kind).toBe("date"),
  );

  test("plain cells keep dates and percentages as the user wrote them", () => {
    expect(plainCellValue("50%")).toBe(50);
    expect(plainCellValue("2024-03-15")).toBe("2024-03-15");
    expect(plainCellValue(" $1,200 ")).toBe(1200);
    expect(plainCellValue(" hi ")).toBe("hi");
  });
});

describe("dates", () => {
  test.each([
    ["2024-03-15", 2024, 3, 15],
    ["2024/3/5", 2024, 3, 5],
    ["3/15/2024", 2024, 3, 15],
    ["15.03.2024", 2024, 3, 15],
    ["15-03-2024", 2024, 3, 15],
    ["March 15 2024", 2024, 3, 15],
    ["15 Sept 2024", 2024, 9, 15],
    ["Dec 2024", 2024, 12, 1],
    ["2024-02-29", 2024, 2, 29],
  ])("%s", (text, y, m, d) => {
    const t = parseDate(text);
    expect(t).toBe(new Date(y, m - 1, d).getTime());
    expect(formatDate(t!)).toBe(`${y}-${String(m).padStart(2, "0")}-${String(d).padStart(2, "0")}`);
  });

  test.each(["2023-02-29", "2024-13-01", "13/32/2024", "Foo 5 2024", "25:00", "2024-03-15 25:00", "15 Marchy 2024", "12", "march"])(
    "%s is not a date",
    (text) => expect(parseDate(text)).toBeNull(),
  );
});

describe("display of numbers", () => {
  test.each([
    [1 / 3, "0.333333"],
    [2 / 3, "0.666667"],
    [0.1 + 0.2, "0.3"],
    [-0.0000001, "0"],
    [1e-6, "0.000001"],
    [1234567.5, "1234567.5"],
    [-12, "-12"],
    [1e21, "1e+21"],
    [Infinity, "#DIV/0!"],
    [NaN, "#DIV/0!"],
  ])("%s → %s", (n, want) => expect(formatNumber(n)).toBe(want));
});
