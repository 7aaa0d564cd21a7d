// Code blocks coloured by lowlight: the block's language when registered, else automatic
// detection. Only the code blocks a change touches are coloured again, in idle time (see
// deferredColouring); the rest of the colouring is mapped through the change, so typing and long
// loads never wait for the highlighter.
import CodeBlock from "@tiptap/extension-code-block";
import type { Node as PMNode } from "@tiptap/pm/model";
import { PluginKey } from "@tiptap/pm/state";
import { Decoration } from "@tiptap/pm/view";
import { colouringPlugin, type ColouringSpec, type ColouringState } from "./deferredColouring";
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

/** A code block's coloured pieces: offsets into its text and their classes. */
type Pieces = { from: number; to: number; cls: string }[];

/** Colourings worked out, by block (a block left unchanged keeps its node). */
const worked = new WeakMap<PMNode, Pieces>();

/** Works out the colouring of a code block. */
export function colourBlock(node: PMNode): Pieces {
  const hit = worked.get(node);
  if (hit) return hit;
  const text = node.textContent;
  const pieces: Pieces = [];
  if (text) {
    const lang = typeof node.attrs.language === "string" ? node.attrs.language : "";
    const tree = lang && lowlight.registered(lang) ? lowlight.highlight(lang, text) : lowlight.highlightAuto(text);
    let at = 0;
    for (const piece of flattenTree(tree.children as HastNode[])) {
      if (piece.classes.length) pieces.push({ from: at, to: at + piece.text.length, cls: piece.classes.join(" ") });
      at += piece.text.length;
    }
  }
  worked.set(node, pieces);
  return pieces;
}

/** The decorations of a code block at `pos` when its colouring is worked out (an empty block's
 *  at once), else null. */
export function knownBlockDecorations(node: PMNode, pos: number): Decoration[] | null {
  const pieces = node.content.size ? worked.get(node) : [];
  if (!pieces) return null;
  return pieces.map((p) => Decoration.inline(pos + 1 + p.from, pos + 1 + p.to, { class: p.cls }));
}

const key = new PluginKey<ColouringState>("codeColouring");

export const codeBlockSpec: ColouringSpec = {
  key,
  isBlock: (node) => node.type.name === "codeBlock",
  known: knownBlockDecorations,
  work: (node) => void colourBlock(node),
};

export const ColouredCodeBlock = CodeBlock.extend({
  addProseMirrorPlugins() {
    return [...(this.parent?.() ?? []), colouringPlugin(codeBlockSpec)];
  },
});
