// Paste handling ahead of the dialect's own rules: delimited rows become a table, a pasted
// picture is saved as an asset, pasted HTML is cleaned, pasted text is read as Markdown and
// copied text is written as Markdown.
import { Extension, type Editor } from "@tiptap/core";
import { Fragment, Slice, type Node as PMNode, type ResolvedPos, type Schema } from "@tiptap/pm/model";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { docToPlainText, parseInlineSlice } from "../markdown";
import { pastedRows } from "./delimited";
import { cleanPastedHtml } from "./sanitize";
import { reasonText } from "./links";
import type { ContextRef } from "./context";

function inside($pos: ResolvedPos, names: string[]): boolean {
  for (let d = $pos.depth; d > 0; d--) if (names.includes($pos.node(d).type.name)) return true;
  return false;
}

/** A table with the first row as header cells, each cell a paragraph with the field's text. */
export function tableOfRows(schema: Schema, rows: string[][]): PMNode {
  const cell = (type: string, text: string) =>
    schema.nodes[type].create(null, schema.nodes.paragraph.create(null, text ? schema.text(text) : null));
  return schema.nodes.table.create(
    null,
    rows.map((r, i) => schema.nodes.tableRow.create(null, r.map((f) => cell(i === 0 ? "tableHeader" : "tableCell", f)))),
  );
}

/** The extension of a picture type: its subtype's letters and digits, "png" when none. */
export function pictureExtension(type: string): string {
  const sub = (type.split("/")[1] ?? "").split(/[;+]/)[0].replace(/[^a-zA-Z0-9]/g, "");
  return sub || "png";
}

export function insertPicture(editor: Editor, ctx: ContextRef, file: Blob, at?: number): Promise<void> {
  const ext = pictureExtension(file.type);
  return file
    .arrayBuffer()
    .then((buf) => ctx.current.saveAsset(new Uint8Array(buf), ext))
    .then((path) => {
      if (editor.isDestroyed) return;
      const node = editor.schema.nodes.image.create({ src: path });
      const pos = at ?? editor.state.selection.from;
      editor.chain().insertContentAt(Math.min(pos, editor.state.doc.content.size), node.toJSON()).run();
    })
    .catch((e: unknown) => ctx.current.onError(reasonText(e)));
}

export function createPaste(ctx: ContextRef) {
  return Extension.create({
    name: "surfacePaste",
    addProseMirrorPlugins() {
      const editor = this.editor;
      return [
        new Plugin({
          key: new PluginKey("surfacePaste"),
          props: {
            handlePaste(view, event) {
              const data = event.clipboardData;
              if (!data || !editor.isEditable) return false;
              const html = data.getData("text/html");
              const text = data.getData("text/plain");
              if (!html && text) {
                const rows = pastedRows(text);
                const $from = view.state.selection.$from;
                if (rows && !inside($from, ["codeBlock", "table"])) {
                  view.dispatch(view.state.tr.replaceSelectionWith(tableOfRows(view.state.schema, rows)).scrollIntoView());
                  return true;
                }
              }
              const picture = Array.from(data.files ?? []).find((f) => f.type.startsWith("image/"));
              if (picture) {
                void insertPicture(editor, ctx, picture);
                return true;
              }
              return false;
            },
            transformPastedHTML: (html) => cleanPastedHtml(html),
            clipboardTextParser: (text, _context, plain, view) => {
              if (plain) return parseInlineSliceOrPlain(text, view.state.schema, true);
              return parseInlineSliceOrPlain(text, view.state.schema, false);
            },
            clipboardTextSerializer: (slice) => docToPlainText(slice),
          },
        }),
      ];
    },
  });
}

function parseInlineSliceOrPlain(text: string, schema: Schema, plain: boolean): Slice {
  if (!plain) return parseInlineSlice(text, schema);
  // Shift held: the text is taken as it is, one paragraph per line
  const lines = text.replace(/\r\n?/g, "\n").split("\n");
  const paras = lines.map((l) => schema.nodes.paragraph.create(null, l ? schema.text(l) : null));
  return new Slice(Fragment.fromArray(paras), 1, 1);
}
