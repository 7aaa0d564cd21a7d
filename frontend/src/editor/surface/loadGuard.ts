// The page stays read-only while a long body arrives in pieces, without switching the editor's
// editability: turning a whole page editable restyles and lays out every block of it in one go,
// the longest pause of a long load. Instead the editor is made editable while its content is
// still small, and until the last piece is in place every change that does not come from the
// loading itself is refused, typing and pasting are stopped before they touch the page, and the
// page says it is read-only to assistive technology.
import { Extension } from "@tiptap/core";
import { Plugin, PluginKey, type EditorState, type Transaction } from "@tiptap/pm/state";

/** Meta of a loading step: true while more pieces follow, false on the last one. */
export const loadGuardKey = new PluginKey<boolean>("loadGuard");

/** Whether a body is being loaded into the editor. */
export function isLoading(state: EditorState): boolean {
  return loadGuardKey.getState(state) ?? false;
}

/** Whether a transaction may be applied to a state: while loading, only the loading's steps (and
 *  what plugins append to them) may change the document. */
export function allowedWhileLoading(state: EditorState, tr: Transaction): boolean {
  if (!tr.docChanged || !isLoading(state)) return true;
  const root = (tr.getMeta("appendedTransaction") as Transaction | undefined) ?? tr;
  return root.getMeta(loadGuardKey) !== undefined;
}

const refuse = (view: { state: EditorState }, event: Event): boolean => {
  if (!isLoading(view.state)) return false;
  event.preventDefault();
  return true;
};

export const LoadGuard = Extension.create({
  name: "loadGuard",
  // before every other handler of input, paste and drop
  priority: 10_000,
  addProseMirrorPlugins() {
    return [
      new Plugin<boolean>({
        key: loadGuardKey,
        state: {
          init: () => false,
          apply: (tr, loading) => {
            const meta = tr.getMeta(loadGuardKey) as boolean | undefined;
            return meta === undefined ? loading : meta;
          },
        },
        filterTransaction: (tr, state) => allowedWhileLoading(state, tr),
        props: {
          attributes: (state): Record<string, string> => (isLoading(state) ? { "aria-readonly": "true" } : {}),
          handleDOMEvents: { beforeinput: refuse, paste: refuse, drop: refuse, cut: refuse, dragstart: refuse },
          handlePaste: (view) => isLoading(view.state),
          handleDrop: (view) => isLoading(view.state),
        },
      }),
    ];
  },
});
