// Inline code coloured by language detection: every run of inline-code text within a text block
// (outside code blocks) with at least two non-blank characters is coloured when the detection is
// confident enough. Results are kept by text; a run seen for the first time is detected in idle
// time (see deferredColouring), so neither typing nor a long load waits for the detection.
import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { PluginKey } from "@tiptap/pm/state";
import { Decoration } from "@tiptap/pm/view";
import { colouringPlugin, type ColouringSpec, type ColouringState } from "./deferredColouring";
import { lowlight } from "./lowlight";
import { flattenTree, type HastNode } from "./codeColouring";

export const INLINE_LANGUAGES = ["javascript", "typescript", "python", "bash", "json", "css", "xml", "sql", "java", "c", "cpp", "csharp", "go", "rust"];
/** Detections less relevant than this are not shown. */
export const MIN_RELEVANCE = 4;
const CACHE_LIMIT = 2000;

/** Coloured pieces of a run: offsets into the text and their classes. */
export type Pieces = { from: number; to: number; cls: string }[];

const cache = new Map<string, Pieces>();

const worthColouring = (text: string) => text.replace(/\s/g, "").length >= 2;

/** The colouring of a run when it is known without detection (a short run, or one seen before). */
export function knownRun(text: string): Pieces | undefined {
  return worthColouring(text) ? cache.get(text) : [];
}

/** The colouring of one run of inline code (empty when too short or not recognised). */
export function colourRun(text: string): Pieces {
  const hit = knownRun(text);
  if (hit) return hit;
  const pieces: Pieces = [];
  const tree = lowlight.highlightAuto(text, { subset: INLINE_LANGUAGES });
  const relevance = (tree.data as { relevance?: number } | undefined)?.relevance ?? 0;
  if (relevance >= MIN_RELEVANCE) {
    let at = 0;
    for (const p of flattenTree(tree.children as HastNode[])) {
      if (p.classes.length) pieces.push({ from: at, to: at + p.text.length, cls: p.classes.join(" ") });
      at += p.text.length;
    }
  }
  // the oldest result goes first, so the runs of a page being coloured stay known
  if (cache.size >= CACHE_LIMIT) cache.delete(cache.keys().next().value!);
  cache.set(text, pieces);
  return pieces;
}

/** The inline-code runs of a text block: their text and their offset in the block's content. */
export function codeRuns(block: PMNode): { text: string; at: number }[] {
  const runs: { text: string; at: number }[] = [];
  let run = "";
  let start = -1;
  const flush = () => {
    if (run) runs.push({ text: run, at: start });
    run = "";
    start = -1;
  };
  block.forEach((child, offset) => {
    const code = child.isText && child.marks.some((m) => m.type.name === "code");
    if (!code) return flush();
    if (start < 0) start = offset;
    run += child.text;
  });
  flush();
  return runs;
}

/** The decorations of the inline-code runs of a text block at `pos`, or null while a run of it
 *  has not been detected yet. */
export function knownBlockDecorations(block: PMNode, pos: number): Decoration[] | null {
  const out: Decoration[] = [];
  for (const run of codeRuns(block)) {
    const pieces = knownRun(run.text);
    if (!pieces) return null;
    const start = pos + 1 + run.at;
    for (const p of pieces) out.push(Decoration.inline(start + p.from, start + p.to, { class: p.cls }));
  }
  return out;
}

const key = new PluginKey<ColouringState>("inlineCode");

export const inlineCodeSpec: ColouringSpec = {
  key,
  isBlock: (node) => node.isTextblock && node.type.name !== "codeBlock",
  known: knownBlockDecorations,
  work: (block) => {
    for (const run of codeRuns(block)) colourRun(run.text);
  },
};

export const InlineCodeColouring = Extension.create({
  name: "inlineCodeColouring",
  addProseMirrorPlugins() {
    return [colouringPlugin(inlineCodeSpec)];
  },
});
