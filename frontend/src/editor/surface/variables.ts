// Variables: named tokens in the text, filled in later (for example before an export).
import { Extension, type Editor } from "@tiptap/core";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { askText } from "../../shell/dialogs";

/** The name typed in the variable prompt: trimmed, without leading "[" and trailing "]". */
export function cleanVariableName(answer: string): string {
  return answer.trim().replace(/^\[+/, "").replace(/\]+$/, "").trim();
}

export function renameMessage(name: string, count: number): string {
  return count > 1 ? `Renames all ${count} “${name}” variables in this page.` : `Renames the “${name}” variable.`;
}

export async function promptInsertVariable(editor: Editor): Promise<void> {
  const answer = await askText({
    title: "Insert variable",
    message: "A dynamic variable token to fill in later (e.g. before a PDF export).",
    label: "Variable name",
    placeholder: "e.g. name, date, address",
    initial: "variable",
    selectText: true,
    confirmLabel: "Insert",
  });
  const name = answer === null ? "" : cleanVariableName(answer);
  if (!name || editor.isDestroyed) return;
  editor.chain().focus().insertContent({ type: "variable", attrs: { name } }).run();
}

/** Gives every variable called `from` the name `to`, in one step. */
export function renameVariables(editor: Editor, from: string, to: string): void {
  const tr = editor.state.tr;
  editor.state.doc.descendants((node, pos) => {
    if (node.type.name === "variable" && node.attrs.name === from) tr.setNodeAttribute(pos, "name", to);
  });
  if (tr.docChanged) editor.view.dispatch(tr);
}

export function countVariables(editor: Editor, name: string): number {
  let n = 0;
  editor.state.doc.descendants((node) => {
    if (node.type.name === "variable" && node.attrs.name === name) n++;
  });
  return n;
}

/** Asks for a new name and gives it to every variable called `name` (sidebar and double-click). */
export async function promptRename(editor: Editor, name: string): Promise<void> {
  const answer = await askText({
    title: "Rename variable",
    message: renameMessage(name, countVariables(editor, name)),
    label: "Variable name",
    initial: name,
    selectText: true,
    confirmLabel: "Rename",
  });
  const to = answer === null ? "" : cleanVariableName(answer);
  if (to && to !== name && !editor.isDestroyed) renameVariables(editor, name, to);
}

export const VariableRename = Extension.create({
  name: "variableRename",
  addProseMirrorPlugins() {
    const editor = this.editor;
    return [
      new Plugin({
        key: new PluginKey("variableRename"),
        props: {
          handleDoubleClickOn(_view, _pos, node) {
            if (node.type.name !== "variable" || !editor.isEditable) return false;
            void promptRename(editor, String(node.attrs.name));
            return true;
          },
        },
      }),
    ];
  },
});
