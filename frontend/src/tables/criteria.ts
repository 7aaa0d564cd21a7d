// Criteria of SUMIF, COUNTIF and AVERAGEIF: ">5", "<>done", "apple", "=".
import { readNumber } from "./numbers";
import { compareNumbers, displayText, isError, type Value } from "./values";

const OPS = ["<=", ">=", "<>", "=", "<", ">"];

/** Whether a comparison result (negative, zero, positive) satisfies the operator. */
export function comparisonHolds(op: string, c: number): boolean {
  switch (op) {
    case "=":
      return c === 0;
    case "<>":
      return c !== 0;
    case "<":
      return c < 0;
    case ">":
      return c > 0;
    case "<=":
      return c <= 0;
    default:
      return c >= 0;
  }
}

function numberOf(v: Value): number | null {
  if (typeof v === "number") return v;
  if (typeof v === "string") {
    const r = readNumber(v);
    if (r.kind === "number") return r.value;
  }
  return null;
}

/** A test of cell values for a criterion text. */
export function criterion(text: string): (v: Value) => boolean {
  const op = OPS.find((o) => text.startsWith(o));
  const rest = op ? text.slice(op.length).trim() : text;
  const operator = op ?? "=";
  const target = readNumber(rest);
  if (target.kind === "number") {
    const n = target.value;
    return (v) => {
      if (isError(v)) return false;
      const x = numberOf(v);
      if (x === null) return operator === "<>";
      return comparisonHolds(operator, compareNumbers(x, n));
    };
  }
  const want = rest.toLowerCase();
  return (v) => {
    if (isError(v)) return false;
    const shown = displayText(v).toLowerCase();
    if (operator === "=" || operator === "<>") return comparisonHolds(operator, shown === want ? 0 : 1);
    if (typeof v !== "string" || numberOf(v) !== null) return false;
    return comparisonHolds(operator, shown < want ? -1 : shown > want ? 1 : 0);
  };
}
