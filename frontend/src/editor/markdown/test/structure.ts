// Tables, lists and headings counted by an independent reader: markdown-it's own token stream
// (with the options of the body dialect, without any rule of ours), against the document.
import MarkdownIt from "markdown-it";
import type { JSONContent } from "@tiptap/core";

export interface Structure {
  tables: number;
  lists: number;
  headings: number;
}

const md = new MarkdownIt("default", { html: true, linkify: true, breaks: true });

/** What markdown-it finds in a text. */
export function textStructure(text: string): Structure {
  const out: Structure = { tables: 0, lists: 0, headings: 0 };
  for (const t of md.parse(text, {})) {
    if (t.type === "table_open") out.tables++;
    else if (t.type === "bullet_list_open" || t.type === "ordered_list_open") out.lists++;
    else if (t.type === "heading_open") out.headings++;
  }
  return out;
}

/** What a document holds (task lists are lists). */
export function docStructure(json: JSONContent): Structure {
  const out: Structure = { tables: 0, lists: 0, headings: 0 };
  const walk = (n: JSONContent) => {
    if (n.type === "table") out.tables++;
    else if (n.type === "bulletList" || n.type === "orderedList" || n.type === "taskList") out.lists++;
    else if (n.type === "heading") out.headings++;
    n.content?.forEach(walk);
  };
  walk(json);
  return out;
}

/** The kinds of block markdown-it finds more of in the text than the document has (tables,
 *  lists or headings the writing made up); empty when there are none. Blocks written in HTML
 *  form are not seen by markdown-it, so the text may show fewer. */
export function madeUp(json: JSONContent, text: string): string[] {
  const has = docStructure(json);
  const found = textStructure(text);
  return (Object.keys(has) as (keyof Structure)[]).filter((k) => found[k] > has[k]).map((k) => `${k}: ${found[k]} in the text, ${has[k]} in the document`);
}
