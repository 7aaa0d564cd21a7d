// Inline code coloured by language detection: every run of inline-code text within a text block
// (outside code blocks) with at least two non-blank characters is coloured when the detection is
// confident enough. Results are kept by text; only the text blocks a change touches are read again.
import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, type Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";
import { lowlight } from "./lowlight";
import { flattenTree, type HastNode } from "./codeColouring";

export const INLINE_LANGUAGES = ["javascript", "typescript", "python", "bash", "json", "css", "xml", "sql", "java", "c", "cpp", "csharp", "go", "rust"];
/** Detections less relevant than this are not shown. */
export const MIN_RELEVANCE = 4;
const CACHE_LIMIT = 500;

/** Coloured pieces of a run: offsets into the text and their classes. */
export type Pieces = { from: number; to: number; cls: string }[];

const cache = new Map<string, Pieces>();

/** The colouring of one run of inline code (empty when too short or not recognised). */
export function colourRun(text: string): Pieces {
  const hit = cache.get(text);
  if (hit) return hit;
  let pieces: Pieces = [];
  if (text.replace(/\s/g, "").length >= 2) {
    const tree = lowlight.highlightAuto(text, { subset: INLINE_LANGUAGES });
    const relevance = (tree.data as { relevance?: number } | undefined)?.relevance ?? 0;
    if (relevance >= MIN_RELEVANCE) {
      let at = 0;
      for (const p of flattenTree(tree.children as HastNode[])) {
        if (p.classes.length) pieces.push({ from: at, to: at + p.text.length, cls: p.classes.join(" ") });
        at += p.text.length;
      }
    }
  }
  if (cache.size >= CACHE_LIMIT) cache.clear();
  cache.set(text, pieces);
  return pieces;
}

/** The decorations of the inline-code runs of one text block at `pos`. */
function blockDecorations(block: PMNode, pos: number, out: Decoration[]): void {
  let run = "";
  let start = -1;
  const flush = () => {
    if (run) for (const p of colourRun(run)) out.push(Decoration.inline(start + p.from, start + p.to, { class: p.cls }, { inlineCode: true }));
    run = "";
    start = -1;
  };
  block.forEach((child, offset) => {
    const code = child.isText && child.marks.some((m) => m.type.name === "code");
    if (!code) return flush();
    if (start < 0) start = pos + 1 + offset;
    run += child.text;
  });
  flush();
}

/** Calls `each` for the text blocks (outside code blocks) between two positions. */
function textBlocksIn(doc: PMNode, from: number, to: number, each: (block: PMNode, pos: number) => void): void {
  doc.nodesBetween(from, to, (node, pos) => {
    if (node.type.name === "codeBlock") return false;
    if (!node.isTextblock) return !node.isAtom;
    each(node, pos);
    return false;
  });
}

const isInlineCode = (spec: { inlineCode?: boolean }) => spec.inlineCode === true;

function update(set: DecorationSet, tr: Transaction): DecorationSet {
  let next = set.map(tr.mapping, tr.doc);
  const doc = tr.doc;
  const seen = new Set<number>();
  tr.mapping.maps.forEach((map, i) => {
    map.forEach((_os, _oe, ns, ne) => {
      const rest = tr.mapping.slice(i + 1);
      const from = Math.max(0, Math.min(rest.map(ns, -1), doc.content.size));
      const to = Math.max(from, Math.min(rest.map(ne, 1), doc.content.size));
      textBlocksIn(doc, from, to, (block, pos) => {
        if (seen.has(pos)) return;
        seen.add(pos);
        const old = next.find(pos, pos + block.nodeSize, isInlineCode);
        if (old.length) next = next.remove(old);
        const out: Decoration[] = [];
        blockDecorations(block, pos, out);
        if (out.length) next = next.add(doc, out);
      });
    });
  });
  return next;
}

const key = new PluginKey<DecorationSet>("inlineCode");

export const InlineCodeColouring = Extension.create({
  name: "inlineCodeColouring",
  addProseMirrorPlugins() {
    return [
      new Plugin<DecorationSet>({
        key,
        state: {
          init: (_c, state) => {
            const out: Decoration[] = [];
            textBlocksIn(state.doc, 0, state.doc.content.size, (block, pos) => blockDecorations(block, pos, out));
            return DecorationSet.create(state.doc, out);
          },
          apply: (tr, set) => (tr.docChanged ? update(set, tr) : set),
        },
        props: { decorations: (state) => key.getState(state) },
      }),
    ];
  },
});
