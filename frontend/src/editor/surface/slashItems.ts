// The slash menu's items, their filtering and what they do.
import type { Editor } from "@tiptap/core";
import { newDiagramContent } from "../../diagram/surface";

export interface SlashItem {
  id: string;
  title: string;
  hint: string;
  keywords: string;
}

export const SLASH_ITEMS: SlashItem[] = [
  { id: "h1", title: "Heading 1", hint: "Large heading", keywords: "h1 heading title" },
  { id: "h2", title: "Heading 2", hint: "Medium heading", keywords: "h2 heading subtitle" },
  { id: "h3", title: "Heading 3", hint: "Small heading", keywords: "h3 heading" },
  { id: "bullet", title: "Bullet list", hint: "Unordered list", keywords: "ul unordered list bullet" },
  { id: "numbered", title: "Numbered list", hint: "Ordered list", keywords: "ol ordered numbered list" },
  { id: "task", title: "Task list", hint: "Checkboxes", keywords: "todo task checkbox check" },
  { id: "quote", title: "Quote", hint: "Blockquote", keywords: "blockquote quote citation" },
  { id: "code", title: "Code block", hint: "Fenced code", keywords: "codeblock code fence pre" },
  { id: "table", title: "Table", hint: "3 × 3 with header row", keywords: "table grid" },
  { id: "spreadsheet", title: "Spreadsheet", hint: "6 × 4 grid — supports =SUM(…)", keywords: "spreadsheet sheet excel grid data csv formula" },
  { id: "diagram", title: "Diagram", hint: "Flowchart canvas — shapes + connectors", keywords: "diagram flowchart drawio draw.io chart shapes canvas" },
  { id: "erd", title: "ER diagram", hint: "Entities, fields, crow's-foot relations", keywords: "erd entity relationship database schema table diagram" },
  { id: "pagelink", title: "Link to page", hint: "A page, notebook or notebook page", keywords: "link page notebook reference mention wiki internal" },
  { id: "divider", title: "Divider", hint: "Horizontal rule", keywords: "hr horizontal rule divider separator" },
  { id: "variable", title: "Variable", hint: "Dynamic [variable] token", keywords: "variable placeholder token field dynamic" },
  { id: "image", title: "Image", hint: "Gallery, or pick a file", keywords: "image photo picture img gallery" },
];

/** Items whose title contains the query (ignoring case), or whose keywords contain it. */
export function filterSlashItems(query: string, items: SlashItem[] = SLASH_ITEMS): SlashItem[] {
  const q = query.toLowerCase();
  return items.filter((it) => it.title.toLowerCase().includes(q) || it.keywords.includes(q));
}

export interface SlashActions {
  insertVariable: () => void;
  pickImage: () => void;
}

/** Runs an item: the typed slash and query [from, to) are deleted first. */
export function runSlashItem(editor: Editor, id: string, range: { from: number; to: number }, actions: SlashActions): void {
  const chain = editor.chain().focus().deleteRange(range);
  switch (id) {
    case "h1":
    case "h2":
    case "h3":
      chain.setHeading({ level: Number(id[1]) as 1 | 2 | 3 }).run();
      return;
    case "bullet":
      chain.toggleBulletList().run();
      return;
    case "numbered":
      chain.toggleOrderedList().run();
      return;
    case "task":
      chain.toggleTaskList().run();
      return;
    case "quote":
      chain.toggleBlockquote().run();
      return;
    case "code":
      chain.toggleCodeBlock().run();
      return;
    case "table":
      chain.insertTable({ rows: 3, cols: 3, withHeaderRow: true }).run();
      return;
    case "spreadsheet":
      chain.insertTable({ rows: 6, cols: 4, withHeaderRow: true }).run();
      return;
    case "diagram":
    case "erd":
      chain.insertContent(newDiagramContent(id === "erd")).run();
      return;
    case "pagelink":
      chain.insertContent("[[").run();
      return;
    case "divider":
      chain.setHorizontalRule().run();
      return;
    case "variable":
      chain.run();
      actions.insertVariable();
      return;
    case "image":
      chain.run();
      actions.pickImage();
      return;
  }
}
