import { describe, expect, it } from "vitest";
import { linkTarget } from "./links";

describe("link targets", () => {
  it.each([
    ["", { kind: "none" }],
    ["#section", { kind: "none" }],
    ["quillnest://abc%20def", { kind: "page", id: "abc def" }],
    ["https://example.org/x", { kind: "external", url: "https://example.org/x" }],
    ["mailto:a@b.c", { kind: "external", url: "mailto:a@b.c" }],
    ["someone@example.org", { kind: "external", url: "mailto:someone@example.org" }],
    ["a@b@c.d", { kind: "external", url: "https://a@b@c.d" }],
    ["example.org/path", { kind: "external", url: "https://example.org/path" }],
    ["javascript:alert(1)", { kind: "none" }],
    ["data:text/html,<script>x</script>", { kind: "none" }],
  ])("%j", (href, target) => expect(linkTarget(href)).toEqual(target));
});
