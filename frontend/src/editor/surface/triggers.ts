// Typed triggers that open a menu at the caret: "/" at the start of a line (the slash menu) and
// "[[" anywhere outside code (page-link suggestions). The plugin tracks the typed query; the
// menu component draws it and receives the menu keys.
import { Extension } from "@tiptap/core";
import { Plugin, PluginKey, type EditorState } from "@tiptap/pm/state";

export const PAGE_LINK_MAX_QUERY = 48;

/** The slash query typed at the start of a text block ("/" then no spaces), or null. */
export function slashQuery(textBefore: string): string | null {
  const m = /^\/(\S*)$/.exec(textBefore);
  return m ? m[1] : null;
}

/** The page-link query after the last "[[" before the caret, or null when there is none or
 *  the query holds "]" or is longer than 48 characters. */
export function pageLinkQuery(textBefore: string): string | null {
  const i = textBefore.lastIndexOf("[[");
  if (i < 0) return null;
  const q = textBefore.slice(i + 2);
  if (q.includes("]") || q.includes("\n") || q.length > PAGE_LINK_MAX_QUERY) return null;
  return q;
}

export type TriggerKind = "slash" | "pagelink";

export interface TriggerMatch {
  kind: TriggerKind;
  /** The typed trigger and query: [from, to). */
  from: number;
  to: number;
  query: string;
}

export interface TriggerState {
  match: TriggerMatch | null;
  /** Escape closed the menu for this query; it opens again when the query changes. */
  dismissed: string | null;
}

export const triggerKey = new PluginKey<TriggerState>("triggers");

export interface TriggerOptions {
  slashEnabled: () => boolean;
  /** Menu keys while a menu is open; returns true when the key was used. */
  onKey: (event: KeyboardEvent) => boolean;
}

function inCode(state: EditorState): boolean {
  const { $from } = state.selection;
  if ($from.parent.type.spec.code) return true;
  return state.storedMarks?.some((m) => m.type.name === "code") ?? $from.marks().some((m) => m.type.name === "code");
}

export function currentTrigger(state: EditorState, slashEnabled: boolean): TriggerMatch | null {
  const { selection } = state;
  if (!selection.empty || !selection.$from.parent.isTextblock || inCode(state)) return null;
  const $from = selection.$from;
  const start = $from.start();
  const before = $from.parent.textBetween(0, $from.parentOffset, "\n", "\ufffc");
  const link = pageLinkQuery(before);
  if (link !== null) return { kind: "pagelink", from: $from.pos - link.length - 2, to: $from.pos, query: link };
  if (slashEnabled) {
    const slash = slashQuery(before);
    if (slash !== null) return { kind: "slash", from: start, to: $from.pos, query: slash };
  }
  return null;
}

export function triggerState(state: EditorState): TriggerState {
  return triggerKey.getState(state) ?? { match: null, dismissed: null };
}

export function createTriggers(options: TriggerOptions) {
  return Extension.create({
    name: "triggers",
    addProseMirrorPlugins() {
      const editor = this.editor;
      return [
        new Plugin<TriggerState>({
          key: triggerKey,
          state: {
            init: () => ({ match: null, dismissed: null }),
            apply(tr, prev, _old, state) {
              if (tr.getMeta(triggerKey) === "dismiss") return { match: null, dismissed: prev.match ? `${prev.match.kind}:${prev.match.query}` : null };
              if (!tr.docChanged && !tr.selectionSet) return prev;
              const match = editor.isEditable ? currentTrigger(state, options.slashEnabled()) : null;
              const id = match ? `${match.kind}:${match.query}` : null;
              if (match && prev.dismissed === id) return { match: null, dismissed: prev.dismissed };
              return { match, dismissed: null };
            },
          },
          props: {
            handleKeyDown(view, event) {
              if (!triggerKey.getState(view.state)?.match) return false;
              if (event.key === "Escape") {
                view.dispatch(view.state.tr.setMeta(triggerKey, "dismiss"));
                return true;
              }
              return options.onKey(event);
            },
          },
        }),
      ];
    },
  });
}
