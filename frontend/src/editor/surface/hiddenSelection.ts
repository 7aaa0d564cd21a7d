// Where the editor shows a selection of its own — a selected block (outlined), selected table
// cells, the caret drawn after a block — the browser's selection highlight and caret are hidden,
// and only inside the top-level blocks that selection touches. A rule on every element of the
// page (`.ProseMirror-hideselection *`, which the editor's root class turns on) would make the
// browser restyle the whole page each time a block is selected: on a long page that is a pause
// of hundreds of milliseconds. A class on the few blocks concerned restyles only them.
import { Extension } from "@tiptap/core";
import { Plugin, PluginKey, type EditorState } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";

export const HIDDEN_SELECTION_CLASS = "qn-hide-selection";

/** The top-level blocks (their positions) in which the browser's selection is hidden: none for a
 *  selection the browser draws itself (text, a caret in text); otherwise the blocks the selection
 *  covers, and for a caret between two blocks the blocks on both sides of it. */
export function hiddenSelectionBlocks(state: EditorState): { from: number; to: number }[] {
  const sel = state.selection;
  if (sel.visible) return [];
  const { doc } = state;
  const { $from, $to } = sel;
  let first = $from.index(0);
  if ($from.depth === 0 && sel.empty) first -= 1;
  // a position between blocks ends the block before it (a range) or starts the one after (a caret)
  const last = $to.depth === 0 && !sel.empty ? $to.index(0) - 1 : $to.index(0);
  const out: { from: number; to: number }[] = [];
  for (let i = Math.max(0, first); i <= Math.min(last, doc.childCount - 1); i++) {
    const from = $from.posAtIndex(i, 0);
    out.push({ from, to: from + doc.child(i).nodeSize });
  }
  return out;
}

function decorations(state: EditorState): DecorationSet {
  const blocks = hiddenSelectionBlocks(state);
  if (!blocks.length) return DecorationSet.empty;
  return DecorationSet.create(state.doc, blocks.map((b) => Decoration.node(b.from, b.to, { class: HIDDEN_SELECTION_CLASS })));
}

const key = new PluginKey<DecorationSet>("hiddenSelection");

export const HiddenSelection = Extension.create({
  name: "hiddenSelection",
  addProseMirrorPlugins() {
    return [
      new Plugin<DecorationSet>({
        key,
        state: {
          init: (_, state) => decorations(state),
          apply: (tr, old, _before, state) => (tr.selectionSet || tr.docChanged ? decorations(state) : old),
        },
        props: { decorations: (state) => key.getState(state) },
      }),
    ];
  },
});
