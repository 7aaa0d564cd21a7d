import { describe, expect, it } from "vitest";
import { pageLinkQuery, slashQuery } from "./triggers";

describe("menu triggers", () => {
  it.each([
    ["/", ""],
    ["/hea", "hea"],
    ["/two words", null],
    ["x/", null],
    ["", null],
  ])("slash query of %j is %j", (text, q) => expect(slashQuery(text)).toBe(q));

  it.each([
    ["[[", ""],
    ["see [[My page", "My page"],
    ["[[a]] and [[b", "b"],
    ["[[done]", null],
    ["[[" + "x".repeat(48), "x".repeat(48)],
    ["[[" + "x".repeat(49), null],
    ["no brackets", null],
  ])("page-link query of %j is %j", (text, q) => expect(pageLinkQuery(text)).toBe(q));
});
