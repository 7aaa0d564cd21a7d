// Every example of CommonMark (the commonmark-spec package) read as a page body, as bodies
// written by other programs are: each reads as Markdown (never through the plain-text fallback),
// keeps the text the rendered example shows, and what is written of it reads back as the same
// document, and is written again as the same text.
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { tests as examples } from "commonmark-spec";
import type { Node as PMNode } from "@tiptap/pm/model";
import { bodyToHtml, bodyToNode, docToBody } from "./index";

const sections = [...new Set(examples.map((e) => e.section))];

/** The text a page shows for the example, white space removed: script and style elements are
 *  never part of a page, and a CDATA section is markup rather than text. */
function shownText(markdown: string): string {
  const html = bodyToHtml(markdown).replace(/<!\[CDATA\[[\s\S]*?\]\]>/g, "");
  const dom = new DOMParser().parseFromString(html, "text/html");
  for (const el of Array.from(dom.querySelectorAll("script, style"))) el.remove();
  return (dom.body.textContent ?? "").replace(/\s+/g, "");
}

/** The text of the document (variables by their names), white space removed. */
function documentText(doc: PMNode): string {
  let text = "";
  doc.descendants((n) => {
    if (n.isText) text += n.text;
    else if (n.type.name === "variable") text += String(n.attrs.name);
    return true;
  });
  return text.replace(/\s+/g, "");
}

/** Whether every character of `part` appears in `whole`, in order. */
function inOrder(part: string, whole: string): boolean {
  let j = 0;
  for (let i = 0; i < part.length; i++) {
    j = whole.indexOf(part[i], j);
    if (j < 0) return false;
    j++;
  }
  return true;
}

let errors: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  errors = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => errors.mockRestore());

describe("CommonMark examples", () => {
  test.each(sections)("%s", (section) => {
    const failures: string[] = [];
    for (const ex of examples.filter((e) => e.section === section)) {
      const where = `example ${ex.number} ${JSON.stringify(ex.markdown)}`;
      errors.mockClear();
      const doc = bodyToNode(ex.markdown);
      if (errors.mock.calls.length) {
        failures.push(`${where}: read as plain text (${String(errors.mock.calls[0][1])})`);
        continue;
      }
      if (!inOrder(shownText(ex.markdown), documentText(doc))) failures.push(`${where}: text lost, document has ${JSON.stringify(documentText(doc))}`);
      const written = docToBody(doc);
      const back = bodyToNode(written);
      if (!back.eq(doc)) failures.push(`${where}: written as ${JSON.stringify(written)}, read back differently`);
      else if (docToBody(back) !== written) failures.push(`${where}: written as ${JSON.stringify(written)}, then as ${JSON.stringify(docToBody(back))}`);
    }
    expect(failures).toEqual([]);
  });
});
