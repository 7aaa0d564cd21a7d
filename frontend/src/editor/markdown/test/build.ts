// Compact builders for body documents in tests.
import type { JSONContent } from "@tiptap/core";
import { Node as PMNode } from "@tiptap/pm/model";
import { bodySchema } from "../schema";

type M = string | { type: string; attrs?: Record<string, unknown> };
export const t = (text: string, ...marks: M[]): JSONContent => ({
  type: "text",
  text,
  ...(marks.length ? { marks: marks.map((m) => (typeof m === "string" ? { type: m } : m)) } : {}),
});
export const link = (href: string) => ({ type: "link", attrs: { href } });
export const p = (...content: JSONContent[]): JSONContent => ({ type: "paragraph", content });
export const pi = (indent: number, ...content: JSONContent[]): JSONContent => ({ type: "paragraph", attrs: { indent }, content });
export const h = (level: number, ...content: JSONContent[]): JSONContent => ({ type: "heading", attrs: { level }, content });
export const br = (): JSONContent => ({ type: "hardBreak" });
export const v = (name: string): JSONContent => ({ type: "variable", attrs: { name } });
export const quote = (...content: JSONContent[]): JSONContent => ({ type: "blockquote", content });
export const li = (...content: JSONContent[]): JSONContent => ({ type: "listItem", content });
export const ul = (tight: boolean, ...items: JSONContent[]): JSONContent => ({ type: "bulletList", attrs: { tight }, content: items });
export const ol = (start: number, tight: boolean, ...items: JSONContent[]): JSONContent => ({ type: "orderedList", attrs: { start, tight }, content: items });
export const task = (checked: boolean, ...content: JSONContent[]): JSONContent => ({ type: "taskItem", attrs: { checked }, content });
export const tasks = (...items: JSONContent[]): JSONContent => ({ type: "taskList", content: items });
export const code = (text: string, language: string | null = null): JSONContent => ({
  type: "codeBlock",
  attrs: { language },
  ...(text ? { content: [{ type: "text", text }] } : {}),
});
export const hr = (): JSONContent => ({ type: "horizontalRule" });
export const img = (src: string, attrs: Record<string, unknown> = {}): JSONContent => ({ type: "image", attrs: { src, ...attrs } });
export const cell = (header: boolean, ...content: JSONContent[]): JSONContent => ({
  type: header ? "tableHeader" : "tableCell",
  content: content.length ? content : [p()],
});
export const row = (...cells: JSONContent[]): JSONContent => ({ type: "tableRow", content: cells });
export const table = (...rows: JSONContent[]): JSONContent => ({ type: "table", content: rows });
export const shape = (variant: string, ...content: JSONContent[]): JSONContent => ({ type: "shape", attrs: { variant }, content });
export const media = (kind: string, src: string): JSONContent => ({ type: "media", attrs: { kind, src } });
export const chart = (attrs: Record<string, unknown>): JSONContent => ({ type: "chart", attrs });
export const diagram = (data: unknown): JSONContent => ({ type: "diagram", attrs: { data } });

/** A document; the trailing empty paragraph of the editor is added. */
export const doc = (...content: JSONContent[]): JSONContent => ({ type: "doc", content: [...content, p()] });

/** Canonical JSON (defaults filled in, adjacent texts joined) through the schema. */
export function canon(json: JSONContent): JSONContent {
  return PMNode.fromJSON(bodySchema(), json).toJSON();
}
