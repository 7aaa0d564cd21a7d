// The Markdown dialect of page bodies: the one entry for the rest of the front end.
//
//   bodyToDoc(text)      body text -> document (ProseMirror JSON)
//   docToBody(json)      document -> body text (trailing newlines removed)
//   docToPlainText(json) document or slice content -> clipboard text
//   parseInline(text)    text inserted into a document (paste) -> nodes (JSON)
//   bodyExtensions()     the editor schema as TipTap extensions
//
// In the editor: bodyExtensions({ replace: [CodeBlockLowlight.configure(...), Table.configure(
// { resizable: true, cellMinWidth: 60 })] }) keeps the schema while swapping in the editing
// behaviour; editorProps.clipboardTextSerializer = (slice) => docToPlainText(slice) and
// clipboardTextParser = (text) => parseInlineSlice(text, view.state.schema). Parsing needs no
// editor view; raw HTML blocks are read with the page's DOMParser.
import type { JSONContent } from "@tiptap/core";
import { Fragment, Node as PMNode, Slice, type Schema } from "@tiptap/pm/model";
import { bodySchema } from "./schema";
import { parseBody, parseInlineNodes, markdownIt, type ParseOptions } from "./parse";
import { writeBody } from "./serialize";

export { bodyExtensions, type BodyExtensionOptions, bodySchema, isAllowedHref, LINK_SCHEMES, imageTitle, readImageTitle } from "./schema";
export { createMarkdownIt } from "./parse";
export type { ParseOptions } from "./parse";
export * from "./records";

/** Body text -> the document as ProseMirror JSON. */
export function bodyToDoc(text: string, options?: ParseOptions): JSONContent {
  return parseBody(text, options).toJSON() as JSONContent;
}

/** Body text -> ProseMirror node of the body schema. */
export function bodyToNode(text: string, options?: ParseOptions): PMNode {
  return parseBody(text, options);
}

function toNode(doc: JSONContent | PMNode): PMNode {
  return doc instanceof PMNode ? doc : PMNode.fromJSON(bodySchema(), doc);
}

/** The document (JSON or node) -> body text, with trailing newlines removed. */
export function docToBody(doc: JSONContent | PMNode): string {
  return writeBody(toNode(doc));
}

/** Clipboard text of a document, a slice or a list of nodes (JSON or nodes). */
export function docToPlainText(content: JSONContent | PMNode | Slice | Fragment | JSONContent[]): string {
  const schema = bodySchema();
  let frag: Fragment;
  if (content instanceof Slice) frag = content.content;
  else if (content instanceof Fragment) frag = content;
  else if (content instanceof PMNode) frag = content.type === schema.nodes.doc ? content.content : Fragment.from(content);
  else if (Array.isArray(content)) frag = Fragment.fromArray(content.map((c) => PMNode.fromJSON(schema, c)));
  else {
    const node = PMNode.fromJSON(schema, content);
    frag = node.type === schema.nodes.doc ? node.content : Fragment.from(node);
  }
  // inline content (a selection inside one text block) is written as one paragraph
  if (frag.childCount && frag.firstChild!.isInline) {
    frag = Fragment.from(schema.nodes.paragraph.create(null, frag));
  }
  const doc = schema.nodes.doc.create(null, frag.size ? frag : schema.nodes.paragraph.create());
  return writeBody(doc, { plain: true });
}

/** Text inserted into an existing document (paste without HTML, insert-content-at): parsed as
 *  Markdown in inline mode; returns the nodes to insert as JSON. */
export function parseInline(text: string): JSONContent[] {
  return parseInlineNodes(text).map((n) => n.toJSON() as JSONContent);
}

/** Pasted text as a slice of the given schema (the editor's), for a clipboard text parser:
 *  an unwrapped first line is an open paragraph that joins the one at the cursor. */
export function parseInlineSlice(text: string, schema: Schema = bodySchema()): Slice {
  const nodes = parseInline(text).map((j) => schema.nodeFromJSON(j));
  const blocks: PMNode[] = [];
  let inline: PMNode[] = [];
  let openStart = 0;
  nodes.forEach((n, i) => {
    if (n.isInline) {
      inline.push(n);
      if (i === 0) openStart = 1;
      return;
    }
    if (inline.length) blocks.push(schema.nodes.paragraph.create(null, inline));
    inline = [];
    blocks.push(n);
  });
  if (inline.length) blocks.push(schema.nodes.paragraph.create(null, inline));
  const openEnd = openStart && blocks.length === 1 ? 1 : 0;
  return new Slice(Fragment.fromArray(blocks), openStart, openEnd);
}

/** Body text -> HTML with the dialect's markdown-it settings. */
export function bodyToHtml(text: string): string {
  return markdownIt().render(text);
}
