// The references and ranges written in a formula, with where they stand in its text.
import { tokenize } from "../tokens";

export interface ReferenceSpan {
  /** Offsets in the formula text (which starts with "="). */
  from: number;
  to: number;
  r0: number;
  c0: number;
  r1: number;
  c1: number;
}

export const REFERENCE_COLOURS = ["#3b82f6", "#ef4444", "#8b5cf6", "#10b981"];

export function referenceSpans(formula: string): ReferenceSpan[] {
  const toks = tokenize(formula.slice(1), 1);
  if (!toks) return [];
  const out: ReferenceSpan[] = [];
  for (let i = 0; i < toks.length; i++) {
    const t = toks[i];
    if (t.t !== "name" || !t.ref) continue;
    if (toks[i + 1]?.t === "op" && toks[i + 1].v === "(") continue;
    const colon = toks[i + 1];
    const end = toks[i + 2];
    if (colon?.t === "op" && colon.v === ":" && end?.t === "name" && end.ref) {
      out.push({ from: t.at, to: end.end, r0: t.ref.row, c0: t.ref.col, r1: end.ref.row, c1: end.ref.col });
      i += 2;
    } else out.push({ from: t.at, to: t.end, r0: t.ref.row, c0: t.ref.col, r1: t.ref.row, c1: t.ref.col });
  }
  return out;
}

const AFTER_OPERATOR = /[=(,;+\-*/^&<>:]\s*$/;

/** Whether a reference can be inserted at the caret (offset in the formula text): after an
 *  operator, or right after a reference or range (which a new one replaces). Returns the
 *  offsets to replace, or null. */
export function referenceSlot(formula: string, from: number, to: number): { from: number; to: number } | null {
  if (from !== to) return { from, to };
  const before = formula.slice(0, from);
  if (AFTER_OPERATOR.test(before)) return { from, to };
  const span = referenceSpans(formula).find((s) => s.to === from);
  return span ? { from: span.from, to: from } : null;
}
