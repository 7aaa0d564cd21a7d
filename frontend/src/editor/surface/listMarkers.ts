// List markers drawn by the surface: every item of a bullet or numbered list gets a marker
// element before its content — "•", or its number and "." counted from the list's start — kept
// right after every change; the markers of items a selection touches are highlighted. Only the
// lists a change touches are numbered again, so typing in a long page stays cheap.
import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";

const LISTS = new Set(["bulletList", "orderedList"]);

/** The marker text of the item at `index` of a list. */
export function markerText(list: PMNode, index: number): string {
  if (list.type.name !== "orderedList") return "•";
  const start = Number(list.attrs.start);
  return `${(Number.isFinite(start) ? start : 1) + index}.`;
}

function markerWidget(pos: number, text: string): Decoration {
  return Decoration.widget(
    pos,
    () => {
      const span = document.createElement("span");
      span.className = "qn-list-marker";
      span.contentEditable = "false";
      span.textContent = text;
      return span;
    },
    { side: -1, key: `m${text}`, ignoreSelection: true },
  );
}

/** Markers of every list inside `node` (at `pos`, or the document when pos is -1). */
function markersIn(node: PMNode, pos: number, out: Decoration[]): void {
  const visit = (list: PMNode, listPos: number) => {
    list.forEach((item, offset, index) => {
      const itemPos = listPos + 1 + offset;
      if (item.type.name === "listItem") out.push(markerWidget(itemPos + 1, markerText(list, index)));
    });
  };
  if (pos >= 0 && LISTS.has(node.type.name)) visit(node, pos);
  node.descendants((child, childPos) => {
    if (LISTS.has(child.type.name)) visit(child, pos + 1 + childPos);
    return !child.isTextblock && !child.isAtom;
  });
}

function allMarkers(doc: PMNode): DecorationSet {
  const out: Decoration[] = [];
  markersIn(doc, -1, out);
  return DecorationSet.create(doc, out);
}

/** Renumbers the top-level blocks a transaction touched (with their neighbours, whose lists a
 *  join or split may have changed); the rest is mapped. */
function update(set: DecorationSet, tr: Transaction): DecorationSet {
  let next = set.map(tr.mapping, tr.doc);
  const doc = tr.doc;
  const touched = new Set<number>();
  tr.mapping.maps.forEach((map, i) => {
    map.forEach((_os, _oe, ns, ne) => {
      const rest = tr.mapping.slice(i + 1);
      const from = Math.max(0, Math.min(rest.map(ns, -1), doc.content.size));
      const to = Math.max(from, Math.min(rest.map(ne, 1), doc.content.size));
      const first = doc.resolve(from).index(0);
      const last = doc.resolve(to).index(0);
      for (let k = Math.max(0, first - 1); k <= Math.min(doc.childCount - 1, last + 1); k++) touched.add(k);
    });
  });
  // attribute changes (a list's start) have no step map: their positions are taken as they are
  tr.steps.forEach((step, i) => {
    const at = (step as unknown as { pos?: unknown }).pos;
    if (typeof at !== "number") return;
    const mapped = Math.max(0, Math.min(tr.mapping.slice(i + 1).map(at), doc.content.size));
    touched.add(Math.min(doc.childCount - 1, doc.resolve(mapped).index(0)));
  });
  if (!touched.size) return next;
  const sorted = [...touched].sort((a, b) => a - b);
  let pos = 0;
  let index = 0;
  for (const k of sorted) {
    for (; index < k; index++) pos += doc.child(index).nodeSize;
    const block = doc.child(k);
    const out: Decoration[] = [];
    markersIn(block, pos, out);
    next = next.remove(next.find(pos, pos + block.nodeSize));
    if (out.length) next = next.add(doc, out);
  }
  return next;
}

/** Highlighted list items: the items a non-empty selection touches. */
function selectedItems(state: EditorState): DecorationSet {
  const { from, to, empty } = state.selection;
  if (empty) return DecorationSet.empty;
  const out: Decoration[] = [];
  state.doc.nodesBetween(from, to, (node, pos) => {
    if (node.type.name === "listItem") out.push(Decoration.node(pos, pos + node.nodeSize, { class: "qn-marker-selected" }));
    return !node.isTextblock;
  });
  return DecorationSet.create(state.doc, out);
}

const key = new PluginKey<DecorationSet>("listMarkers");

export const ListMarkers = Extension.create({
  name: "listMarkers",
  addProseMirrorPlugins() {
    return [
      new Plugin<DecorationSet>({
        key,
        state: {
          init: (_c, state) => allMarkers(state.doc),
          apply: (tr, set) => (tr.docChanged ? update(set, tr) : set),
        },
        props: { decorations: (state) => key.getState(state) },
      }),
      new Plugin({
        key: new PluginKey("listMarkersSelected"),
        props: { decorations: (state) => selectedItems(state) },
      }),
    ];
  },
});
