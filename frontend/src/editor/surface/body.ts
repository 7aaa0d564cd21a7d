// Body text in and out of the editor: reading a body into a document of the editor's schema,
// and writing the document back as body text.
import type { Editor } from "@tiptap/core";
import type { Node as PMNode, Schema } from "@tiptap/pm/model";
import { bodyToNode, docToBody, type ParseOptions } from "../markdown";

/** Body text -> a document of the given schema (the editor's own instance of the body schema). */
export function readBody(text: string, schema: Schema, options?: ParseOptions): PMNode {
  const doc = bodyToNode(text, { ...options, schema });
  return doc.type.schema === schema ? doc : schema.nodeFromJSON(doc.toJSON());
}

/** The editor's document as body text, trailing newlines removed. */
export function writeBody(editor: Editor): string {
  return docToBody(editor.state.doc).replace(/\n+$/, "");
}
