// Every formula function by its upper-case name.
import type { Fn } from "./args";
import { CONDITIONS } from "./conditions";
import { DATES } from "./dates";
import { LOOKUP } from "./lookup";
import { MATH } from "./math";
import { TEXT } from "./text";

export const FUNCTIONS: Record<string, Fn> = { ...MATH, ...CONDITIONS, ...TEXT, ...LOOKUP, ...DATES };

/** The names of the formula functions, in alphabetical order. */
export const FORMULA_FUNCTIONS: readonly string[] = Object.keys(FUNCTIONS).sort();
