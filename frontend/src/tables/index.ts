// Tables as small spreadsheets: the formula engine and the chart data of a table.
export { evaluateGrid, computeGrid, isFormula, GridEvaluator, type Grid } from "./evaluate";
export { chartDataFromGrid } from "./chartData";
export { FORMULA_FUNCTIONS } from "./functions";
export { displayText, FormulaError, type Value, type ErrorCode } from "./values";
export { cellName, columnLetters, parseReference } from "./tokens";
