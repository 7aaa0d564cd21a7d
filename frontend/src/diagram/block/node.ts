// The diagram node of the page with its block view, and Enter on a selected diagram opening it.
import { Extension } from "@tiptap/core";
import { NodeSelection } from "@tiptap/pm/state";
import { ReactNodeViewRenderer } from "@tiptap/react";
import { Diagram } from "../../editor/markdown/schema";
import type { ContextRef } from "../../editor/surface/context";
import { DiagramBlock, OPEN_EVENT } from "./DiagramBlock";

export function diagramWithView(ctx: ContextRef) {
  return Diagram.extend({
    addOptions() {
      return { ctx };
    },
    addNodeView() {
      return ReactNodeViewRenderer(DiagramBlock);
    },
  });
}

export const DiagramKeys = Extension.create({
  name: "diagramKeys",
  addKeyboardShortcuts() {
    return {
      Enter: ({ editor }) => {
        const sel = editor.state.selection;
        if (!(sel instanceof NodeSelection) || sel.node.type.name !== "diagram" || !editor.isEditable) return false;
        window.dispatchEvent(new CustomEvent(OPEN_EVENT, { detail: { pos: sel.from } }));
        return true;
      },
    };
  },
});
