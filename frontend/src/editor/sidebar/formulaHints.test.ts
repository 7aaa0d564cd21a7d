import { describe, expect, it } from "vitest";
import { FORMULA_FUNCTIONS } from "../../tables";
import { FORMULA_HINTS } from "./formulaHints";

describe("the formula function list", () => {
  it("names only functions the formula engine knows", () => {
    const named = FORMULA_HINTS.flatMap((g) => g.items).flatMap((item) => item.match(/\b[A-Z][A-Z0-9]+(?=\s*[(/]|\s*$|\s+or\b)/g) ?? []);
    expect(named.length).toBeGreaterThan(70);
    expect(named.filter((n) => !FORMULA_FUNCTIONS.includes(n))).toEqual([]);
  });
});
