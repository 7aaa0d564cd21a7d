import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { Fragment } from "@tiptap/pm/model";
import { bodyPieces, cutPoints } from "./bodyPieces";
import { bodyToNode, bodySchema } from "../markdown";

/** The lines before which the text may be cut (1-based). */
function cutLines(text: string): number[] {
  return cutPoints(text).map((at) => text.slice(0, at).split("\n").length);
}

/** The document the pieces read as, one after the other (the last keeps the trailing paragraph). */
function readInPieces(pieces: string[]) {
  const blocks = pieces.flatMap((p, i) => {
    const out: ReturnType<typeof bodyToNode>[] = [];
    bodyToNode(p, { trailingParagraph: i === pieces.length - 1 }).forEach((n) => out.push(n));
    return out;
  });
  return bodySchema().nodes.doc.create(null, Fragment.fromArray(blocks));
}

describe("cutting a body between blocks", () => {
  it.each([
    ["between blocks after one blank line", "# a\n\nb\n\n> c", [3, 5]],
    ["not between two paragraphs (the blank line is an empty paragraph)", "a\n\nb", []],
    ["not after two blank lines (an empty paragraph between)", "a\n\n\nb", []],
    ["not inside fenced code", "a\n\n```\nx\n\ny\n```\n\nb", [3, 9]],
    ["not inside a tilde fence closed by a longer fence", "~~~\nx\n\ny\n~~~~\n\nb", [7]],
    ["not before a list marker, which may continue a list", "- a\n\n- b\n\n1. c\n\nd", [7]],
    ["not before an indented line", "- a\n\n  more\n\n# z", [5]],
    ["not inside a comment spanning blank lines", "<!-- a\n\nb -->\n\nc\n\n# d", [7]],
    ["not after a paragraph with a hard break, nor after or before HTML", "a  \nb\n\n# c\n\nd\n\n<div>x</div>\n\n# e", [6]],
    ["not at all with reference definitions", "[x]\n\nb\n\n[x]: http://e.com", []],
    ["between the plain lines of a paragraph", "one\ntwo 2\nthree", [2, 3]],
    ["not between lines that marks could span", "one *a\nb* two", []],
    ["not when the lines turn out to be a heading", "one\ntwo\n===", []],
    ["not after a hard break", "one  \ntwo", []],
    ["not into a list item's lazy lines", "- a\nlazy\nmore", []],
  ])("%s", (_name, text, lines) => {
    expect(cutLines(text)).toEqual(lines);
  });

  it("pieces keep to their sizes and put the text back together", () => {
    const body = Array.from({ length: 40 }, (_, i) => `## Part ${i}\n\nParagraph ${i} ${"word ".repeat(20)}`).join("\n\n");
    const pieces = bodyPieces(body, 300, 500);
    expect(pieces.join("")).toBe(body);
    expect(pieces[0].length).toBeLessThanOrEqual(300);
    for (const p of pieces.slice(1, -1)) expect(p.length).toBeLessThanOrEqual(500);
    expect(pieces.length).toBeGreaterThan(5);
  });

  it("a block longer than a piece makes a piece of its own", () => {
    const big = "```\n" + "x\n".repeat(400) + "```";
    const pieces = bodyPieces(`a\n\n${big}\n\nb`, 100, 100);
    expect(pieces).toEqual(["a\n\n", `${big}\n\n`, "b"]);
  });

  const golden = join(__dirname, "../markdown/golden");
  const samples: [string, string][] = [
    ...readdirSync(golden).filter((f) => f.endsWith(".md")).map((f): [string, string] => [f, readFileSync(join(golden, f), "utf8")]),
    ["plain lines", "alpha beta\ngamma delta\nepsilon 3\n\nzeta\neta\n\n\ntheta"],
    ["mixed blocks", "# T\n\npara *a*\nline two\n\n- x\n- y\n\n  cont\n\n1. one\n\n2. two\n\n> q\n\n> r\n\n| a | b |\n| --- | --- |\n| 1 | 2 |\n\n```js\nlet a;\n\nlet b;\n```\n\n&emsp;indented\n\n<p></p>\n\n---\n\nend\n\n"],
  ];
  it.each(samples)("%s read in small pieces is the same document", (_name, text) => {
    const body = Array.from({ length: 4 }, () => text).join("\n\n");
    const pieces = bodyPieces(body, 40, 60);
    if (cutPoints(body).length) expect(pieces.length).toBeGreaterThan(2);
    expect(readInPieces(pieces).toJSON()).toEqual(bodyToNode(body).toJSON());
  });
});
