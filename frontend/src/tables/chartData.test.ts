import { expect, test } from "vitest";
import { chartDataFromGrid } from "./chartData";

test("the first row names the series, the first column labels the rows, formulas computed", () => {
  const grid = [
    ["Month", "Sales", "", "Cost"],
    ["Jan", "$1,200", "=B2/2", "40%"],
    ["Feb", "n/a", "", "=SUM(B2:B3)"],
  ];
  expect(chartDataFromGrid(grid)).toEqual({
    labels: ["Jan", "Feb"],
    series: [
      { name: "Sales", values: [1200, 0] },
      { name: "Series 2", values: [600, 0] },
      { name: "Cost", values: [40, 1200] },
    ],
  });
});

test("values keep digits, point, exponent and signs only", () => {
  const data = chartDataFromGrid([["", "v"], ["a", "(12)"], ["b", "1.5e2 kg"], ["c", "--"], ["d", "#DIV/0!"]])!;
  expect(data.series[0].values).toEqual([12, 150, 0, 0]);
});

test.each([[[]], [[["only", "row"]]], [[["one"], ["two"]]]])("%j gives no chart data", (grid) => {
  expect(chartDataFromGrid(grid)).toBeNull();
});
