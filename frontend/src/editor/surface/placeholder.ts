// The empty page's placeholder, drawn on the lone empty paragraph of an empty document (checked
// in constant time, so long pages pay nothing for it).
import { Extension } from "@tiptap/core";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";

export const PLACEHOLDER = "Start writing — press / for blocks";

export const EmptyPlaceholder = Extension.create({
  name: "placeholder",
  addProseMirrorPlugins() {
    const editor = this.editor;
    return [
      new Plugin({
        key: new PluginKey("placeholder"),
        props: {
          decorations(state) {
            const doc = state.doc;
            const first = doc.firstChild;
            if (!editor.isEditable || doc.childCount !== 1 || !first || first.type.name !== "paragraph" || first.content.size) return null;
            return DecorationSet.create(doc, [Decoration.node(0, first.nodeSize, { class: "is-editor-empty", "data-placeholder": PLACEHOLDER })]);
          },
        },
      }),
    ];
  },
});
