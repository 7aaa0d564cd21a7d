// Spreadsheets dropped on the page: a .csv, .tsv, .xlsx, .xlsm or .xls file goes through the
// document importer and its table is inserted after the top-level block under the drop point.
import { Extension, type Editor } from "@tiptap/core";
import { Fragment, type Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { readBody } from "./body";
import type { ContextRef } from "./context";
import { reasonText } from "./links";

const SPREADSHEET = /\.(csv|tsv|xlsx|xlsm|xls)$/i;

export interface DroppedFile {
  name: string;
  arrayBuffer(): Promise<ArrayBuffer>;
}

export const isSpreadsheetName = (name: string) => SPREADSHEET.test(name);

/** Imports a spreadsheet and inserts its body after the top-level block holding `at` (the end when none). */
export async function insertSpreadsheet(editor: Editor, ctx: ContextRef, file: DroppedFile, at: number | null): Promise<void> {
  try {
    const { importDocument } = await import("../../import");
    const result = await importDocument(file, (bytes, ext) => ctx.current.saveAsset(bytes, ext));
    if (editor.isDestroyed) return;
    if (!result.body.trim()) {
      ctx.current.onError(`"${file.name}" has no data to import.`);
      return;
    }
    // the body's own trailing empty paragraph stays out: the table goes in between blocks
    const blocks: PMNode[] = [];
    readBody(result.body, editor.schema).content.forEach((node) => blocks.push(node));
    while (blocks.length > 1 && blocks[blocks.length - 1].type.name === "paragraph" && blocks[blocks.length - 1].content.size === 0) blocks.pop();
    const content = Fragment.fromArray(blocks);
    const doc = editor.state.doc;
    let pos = doc.content.size;
    if (at !== null && at >= 0 && at <= doc.content.size) {
      const $pos = doc.resolve(at);
      pos = $pos.depth >= 1 ? $pos.after(1) : at;
    }
    editor.view.dispatch(editor.state.tr.insert(pos, content).scrollIntoView());
  } catch (e) {
    ctx.current.onError(`Couldn't import "${file.name}": ${reasonText(e)}`);
  }
}

export function createSpreadsheetDrop(ctx: ContextRef) {
  return Extension.create({
    name: "spreadsheetDrop",
    addProseMirrorPlugins() {
      const editor = this.editor;
      return [
        new Plugin({
          key: new PluginKey("spreadsheetDrop"),
          props: {
            handleDOMEvents: {
              dragover(_view, event) {
                const types = event.dataTransfer?.types;
                if (!editor.isEditable || !types || !Array.from(types).includes("Files")) return false;
                event.preventDefault();
                event.dataTransfer!.dropEffect = "copy";
                return false;
              },
            },
            handleDrop(view, event) {
              if (!editor.isEditable) return false;
              const files = Array.from(event.dataTransfer?.files ?? []).filter((f) => !f.type.startsWith("image/") && isSpreadsheetName(f.name));
              if (!files.length) return false;
              event.preventDefault();
              const at = view.posAtCoords({ left: event.clientX, top: event.clientY })?.pos ?? null;
              void files.reduce((chain, f) => chain.then(() => insertSpreadsheet(editor, ctx, f, at)), Promise.resolve());
              return true;
            },
          },
        }),
      ];
    },
  });
}
