// Code blocks coloured by lowlight: the block's language when registered, else automatic
// detection. Only the code blocks a change touches are coloured again; the rest of the
// colouring is mapped through the change, so typing and long loads stay cheap.
import CodeBlock from "@tiptap/extension-code-block";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, type Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";
import { lowlight } from "./lowlight";

export interface HastNode {
  type: string;
  value?: string;
  properties?: { className?: string[] };
  children?: HastNode[];
}

/** A highlighted tree as pieces of text with the classes that apply to them. */
export function flattenTree(nodes: HastNode[], classes: string[] = [], out: { text: string; classes: string[] }[] = []) {
  for (const n of nodes) {
    const cls = n.properties?.className ? [...classes, ...n.properties.className] : classes;
    if (n.children) flattenTree(n.children, cls, out);
    else out.push({ text: n.value ?? "", classes: cls });
  }
  return out;
}

/** The colouring of one code block at `pos`. */
export function blockDecorations(node: PMNode, pos: number): Decoration[] {
  const text = node.textContent;
  if (!text) return [];
  const lang = typeof node.attrs.language === "string" ? node.attrs.language : "";
  const tree = lang && lowlight.registered(lang) ? lowlight.highlight(lang, text) : lowlight.highlightAuto(text);
  const out: Decoration[] = [];
  let from = pos + 1;
  for (const piece of flattenTree(tree.children as HastNode[])) {
    const to = from + piece.text.length;
    if (piece.classes.length) out.push(Decoration.inline(from, to, { class: piece.classes.join(" ") }));
    from = to;
  }
  return out;
}

function allBlocks(doc: PMNode): Decoration[] {
  const out: Decoration[] = [];
  doc.descendants((node, pos) => {
    if (node.type.name === "codeBlock") {
      out.push(...blockDecorations(node, pos));
      return false;
    }
    return !node.isTextblock && !node.isAtom;
  });
  return out;
}

/** Recolours the code blocks inside the ranges a transaction changed. */
function update(set: DecorationSet, tr: Transaction): DecorationSet {
  let next = set.map(tr.mapping, tr.doc);
  const ranges: [number, number][] = [];
  tr.mapping.maps.forEach((map, i) => {
    map.forEach((_os, _oe, ns, ne) => {
      const rest = tr.mapping.slice(i + 1);
      ranges.push([rest.map(ns, -1), rest.map(ne, 1)]);
    });
  });
  const seen = new Set<number>();
  for (const [from, to] of ranges) {
    const a = Math.max(0, Math.min(from, tr.doc.content.size));
    const b = Math.max(a, Math.min(to, tr.doc.content.size));
    tr.doc.nodesBetween(a, b, (node, pos) => {
      if (node.type.name === "codeBlock") {
        if (!seen.has(pos)) {
          seen.add(pos);
          next = next.remove(next.find(pos, pos + node.nodeSize));
          next = next.add(tr.doc, blockDecorations(node, pos));
        }
        return false;
      }
      return !node.isTextblock && !node.isAtom;
    });
  }
  return next;
}

const key = new PluginKey<DecorationSet>("codeColouring");

export const ColouredCodeBlock = CodeBlock.extend({
  addProseMirrorPlugins() {
    return [
      ...(this.parent?.() ?? []),
      new Plugin<DecorationSet>({
        key,
        state: {
          init: (_c, state) => DecorationSet.create(state.doc, allBlocks(state.doc)),
          apply: (tr, set) => (tr.docChanged ? update(set, tr) : set),
        },
        props: {
          decorations: (state) => key.getState(state),
        },
      }),
    ];
  },
});
