// Files dropped on the page: a .csv, .tsv, .xlsx, .xlsm or .xls file goes through the document
// importer and its table is inserted after the top-level block under the drop point; pictures,
// videos and sound files are saved as assets and placed there as a picture or a player.
import { Extension, type Editor } from "@tiptap/core";
import { Fragment, type Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { readBody } from "./body";
import type { ContextRef } from "./context";
import { reasonText } from "./links";

const SPREADSHEET = /\.(csv|tsv|xlsx|xlsm|xls)$/i;
const VIDEO = /\.(mp4|m4v|webm|ogv|mov|mkv)$/i;
const AUDIO = /\.(mp3|m4a|oga|ogg|opus|wav|flac|aac)$/i;

export interface DroppedFile {
  name: string;
  arrayBuffer(): Promise<ArrayBuffer>;
}

export const isSpreadsheetName = (name: string) => SPREADSHEET.test(name);

/** What a dropped file becomes: a table, a picture, a player, or nothing. */
export function droppedKind(file: { name: string; type: string }): "spreadsheet" | "picture" | "video" | "audio" | null {
  if (file.type.startsWith("image/")) return "picture";
  if (isSpreadsheetName(file.name)) return "spreadsheet";
  if (file.type.startsWith("video/") || VIDEO.test(file.name)) return "video";
  if (file.type.startsWith("audio/") || AUDIO.test(file.name)) return "audio";
  return null;
}

/** The position after the top-level block holding `at`, or the end of the document. */
function afterBlockAt(doc: PMNode, at: number | null): number {
  if (at === null || at < 0 || at > doc.content.size) return doc.content.size;
  const $pos = doc.resolve(at);
  return $pos.depth >= 1 ? $pos.after(1) : at;
}

/** The extension a dropped file is saved with: from its name, else its type, letters and digits only. */
export function fileExtension(file: { name: string; type: string }, fallback: string): string {
  const fromName = /\.([a-z0-9]+)$/i.exec(file.name)?.[1];
  const fromType = (file.type.split("/")[1] ?? "").split(/[;+]/)[0].replace(/[^a-z0-9]/gi, "");
  return (fromName || fromType || fallback).toLowerCase();
}

/** Saves a dropped picture, video or sound file as an asset and places it after the block under the drop point. */
export async function insertDroppedMedia(editor: Editor, ctx: ContextRef, file: DroppedFile & { type: string }, kind: "picture" | "video" | "audio", at: number | null): Promise<number | null> {
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const path = await ctx.current.saveAsset(bytes, fileExtension(file, kind === "picture" ? "png" : kind === "video" ? "mp4" : "mp3"));
    if (editor.isDestroyed) return null;
    const { schema } = editor;
    const node = kind === "picture" ? schema.nodes.image.create({ src: path }) : schema.nodes.media.create({ kind, src: path });
    const pos = afterBlockAt(editor.state.doc, at);
    editor.view.dispatch(editor.state.tr.insert(pos, node).scrollIntoView());
    return pos + node.nodeSize;
  } catch (e) {
    ctx.current.onError(reasonText(e));
    return null;
  }
}

/** Imports a spreadsheet and inserts its body after the top-level block holding `at` (the end when none). */
export async function insertSpreadsheet(editor: Editor, ctx: ContextRef, file: DroppedFile, at: number | null): Promise<number | null> {
  try {
    const { importDocument } = await import("../../import");
    const result = await importDocument(file, (bytes, ext) => ctx.current.saveAsset(bytes, ext));
    if (editor.isDestroyed) return null;
    if (!result.body.trim()) {
      ctx.current.onError(`"${file.name}" has no data to import.`);
      return null;
    }
    // the body's own trailing empty paragraph stays out: the table goes in between blocks
    const blocks: PMNode[] = [];
    readBody(result.body, editor.schema).content.forEach((node) => blocks.push(node));
    while (blocks.length > 1 && blocks[blocks.length - 1].type.name === "paragraph" && blocks[blocks.length - 1].content.size === 0) blocks.pop();
    const content = Fragment.fromArray(blocks);
    const pos = afterBlockAt(editor.state.doc, at);
    editor.view.dispatch(editor.state.tr.insert(pos, content).scrollIntoView());
    return pos + content.size;
  } catch (e) {
    ctx.current.onError(`Couldn't import "${file.name}": ${reasonText(e)}`);
    return null;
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
              const files = Array.from(event.dataTransfer?.files ?? []).filter((f) => droppedKind(f) !== null);
              if (!files.length) return false;
              event.preventDefault();
              const at = view.posAtCoords({ left: event.clientX, top: event.clientY })?.pos ?? null;
              // one after the other, each after the one before
              void files.reduce<Promise<number | null>>((chain, f) => chain.then(async (prev) => {
                const kind = droppedKind(f)!;
                const where = prev ?? at;
                const end = kind === "spreadsheet" ? await insertSpreadsheet(editor, ctx, f, where) : await insertDroppedMedia(editor, ctx, f, kind, where);
                return end ?? prev;
              }), Promise.resolve(null));
              return true;
            },
          },
        }),
      ];
    },
  });
}
