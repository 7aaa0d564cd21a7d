// How blocks of a page body are laid out in Markdown: which tables take the pipe form, which
// blocks keep their HTML form, and which lists can be written tight. The writer follows it, and
// the reader gives lists read from HTML the tightness they will have once written.
import type { Node as PMNode } from "@tiptap/pm/model";

/** The child nodes (the node's own array: read, never changed). */
function children(n: PMNode): readonly PMNode[] {
  return n.content.content;
}

/** Whether a table is written in pipe form: a header row, then rows of plain cells, each cell
 *  one paragraph and spanning one row and column. */
export function isSimpleTable(n: PMNode): boolean {
  const rows = children(n);
  if (rows.length === 0) return false;
  const cols = rows[0].childCount;
  if (cols === 0) return false;
  for (let r = 0; r < rows.length; r++) {
    const cells = children(rows[r]);
    if (cells.length !== cols) return false;
    for (let c = 0; c < cells.length; c++) {
      const cell = cells[c];
      if ((cell.type.name === "tableHeader") !== (r === 0)) return false;
      if ((cell.attrs.colspan ?? 1) !== 1 || (cell.attrs.rowspan ?? 1) !== 1) return false;
      if (cell.childCount !== 1 || cell.firstChild!.type.name !== "paragraph") return false;
    }
  }
  return true;
}
/** Whether a block is written in its HTML form. */
export function inHtmlForm(n: PMNode): boolean {
  const name = n.type.name;
  if (name === "table") return !isSimpleTable(n);
  return !BLOCKS_IN_MARKDOWN.has(name);
}

/** Whether a list is written tight: it is tight, not a task list, and each item fits. */
export function writtenTight(list: PMNode): boolean {
  if (list.type.name === "taskList" || !list.attrs.tight) return false;
  const items = children(list);
  for (let i = 0; i < items.length; i++) if (!canBeTight(items[i])) return false;
  return true;
}

/** A list item can sit in a tight list when each of its blocks can start on the line after
 *  the last one without a blank line between them (a blank line would make the list loose):
 *  - an empty first paragraph is written as nothing, and any block but a paragraph follows it;
 *  - after a paragraph or a picture, whose last line a following line of text would continue,
 *    come pictures, code fences, headings, quotes and lists that may interrupt a paragraph;
 *  - after a code fence, heading or rule, which end on their own line, the same, paragraphs
 *    and rules;
 *  - after a quote or list, whose last paragraph a line of text would continue lazily, only
 *    code fences and headings.
 *  Tables in pipe form run on to the next blank line and never sit in a tight list; a block in
 *  HTML form does so too, and may only come last. */
function canBeTight(item: PMNode): boolean {
  if (item.type.name !== "listItem") return false;
  const blocks = children(item);
  if (blocks.length === 0 || blocks[0].type.name !== "paragraph") return false;
  for (let i = 1; i < blocks.length; i++) {
    const prev = blocks[i - 1];
    const next = blocks[i];
    const name = next.type.name;
    // a block in HTML form runs on to the next blank line or the end of the item: it may come
    // last where it can begin a line of its own (an HTML block may interrupt a paragraph)
    if (i === blocks.length - 1 && inHtmlForm(next) && !LAZY_BLOCKS.has(prev.type.name) && !inHtmlForm(prev)) continue;
    const fence = name === "codeBlock" || name === "diagram" || name === "heading";
    switch (i === 1 && prev.childCount === 0 && prev.type.name === "paragraph" ? "start" : prev.type.name) {
      case "start":
        if (name === "paragraph" || !(fence || name === "image" || name === "horizontalRule" || name === "blockquote" || interruptingList(next))) return false;
        break;
      case "paragraph":
      case "image":
        if (!(fence || name === "image" || name === "blockquote" || interruptingList(next) || (name === "paragraph" && prev.type.name === "image"))) return false;
        break;
      case "codeBlock":
      case "diagram":
      case "heading":
      case "horizontalRule":
        if (!(fence || name === "image" || name === "paragraph" || name === "horizontalRule" || name === "blockquote" || interruptingList(next))) return false;
        break;
      case "blockquote":
      case "bulletList":
      case "orderedList":
        if (!fence) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

/** Blocks whose last paragraph a following line of text would continue. */
const LAZY_BLOCKS = new Set(["blockquote", "bulletList", "orderedList", "taskList"]);

/** Blocks written as Markdown (every other block is written in its HTML form). */
const BLOCKS_IN_MARKDOWN = new Set(["paragraph", "heading", "blockquote", "bulletList", "orderedList", "taskList", "codeBlock", "horizontalRule", "image", "diagram"]);

/** A nested list that may start on the line after a paragraph of its item: bullets, or
 *  numbers from 1, with text in its first item. Task lists are written loose and never fit. */
function interruptingList(n: PMNode): boolean {
  const name = n.type.name;
  if (name !== "bulletList" && name !== "orderedList") return false;
  if (name === "orderedList" && Number(n.attrs.start ?? 1) !== 1) return false;
  const firstPara = n.firstChild?.firstChild;
  return !!firstPara && firstPara.type.name === "paragraph" && firstPara.childCount > 0;
}

