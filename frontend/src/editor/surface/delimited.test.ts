import { describe, expect, it } from "vitest";
import { pastedRows, pickDelimiter, readDelimited } from "./delimited";

describe("delimited rows", () => {
  it.each([
    ["a\tb,c\td", "\t"],
    ["a,b\tc", ","],
    ["a;b;c,d", ";"],
    ["a;b,c,d\tx", ","],
  ])("the first line of %j is split at %j", (text, d) => expect(pickDelimiter(text)).toBe(d));

  it.each([
    ["two rows of two", "a\tb\nc\td", [["a", "b"], ["c", "d"]]],
    ["CRLF and CR end rows", "a\tb\r\nc\td\re\tf", [["a", "b"], ["c", "d"], ["e", "f"]]],
    ["quoted fields keep tabs, newlines and doubled quotes", 'x\t"say ""hi""\tnow"\n"two\nlines"\ty', [["x", 'say "hi"\tnow'], ["two\nlines", "y"]]],
    ["blank rows are dropped and short rows padded", "a\tb\tc\n\t\t\n\nd\n", [["a", "b", "c"], ["d", "", ""]]],
  ])("%s", (_n, text, rows) => expect(readDelimited(text)).toEqual(rows));

  it.each([
    ["a\tb\nc\td", true],
    ["a\tb", false], // one row
    ["a\nb\tc", false], // one field in the first row
    ["a,b\nc,d", false], // no tab at all
  ])("%j becomes a table: %s", (text, table) => expect(pastedRows(text) !== null).toBe(table));
});
