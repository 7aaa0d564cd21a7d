// Function suggestions while a formula is typed: the names starting with the name before the
// caret, chosen with Up/Down and Enter or Tab, hidden by Escape.
import { Extension } from "@tiptap/core";
import { Plugin, PluginKey, type EditorState } from "@tiptap/pm/state";
import type { EditorView } from "@tiptap/pm/view";
import { FORMULA_FUNCTIONS } from "../functions";
import { editingCell, singleTextBlock } from "./formulaCells";

export interface Suggestion {
  /** Offset in the formula text where the typed name starts. */
  start: number;
  query: string;
  names: string[];
}

const NAME_AFTER_OPERATOR = /(^|[=(,;+\-*/^&<>:])\s*([A-Za-z_][A-Za-z0-9_.]*)$/;

/** The suggestion for the formula text before the caret, or null. */
export function suggestionFor(before: string): Suggestion | null {
  let start: number;
  let query: string;
  if (before === "=") {
    start = 1;
    query = "";
  } else {
    const m = NAME_AFTER_OPERATOR.exec(before);
    if (!m || !before.startsWith("=")) return null;
    query = m[2].toUpperCase();
    start = before.length - m[2].length;
  }
  const names = FORMULA_FUNCTIONS.filter((n) => n.startsWith(query));
  return names.length ? { start, query, names } : null;
}

interface Active extends Suggestion {
  /** Document positions of the typed name. */
  from: number;
  to: number;
}

function activeAt(state: EditorState, editable: boolean): Active | null {
  if (!state.selection.empty) return null;
  const editing = editingCell(state, editable);
  if (!editing) return null;
  const block = singleTextBlock(editing.cell);
  if (!block) return null;
  const base = block.start + block.lead;
  const caret = state.selection.from - base;
  if (caret < 1 || caret > editing.cell.text.length) return null;
  const s = suggestionFor(editing.cell.text.slice(0, caret));
  return s ? { ...s, from: base + s.start, to: state.selection.from } : null;
}

interface MenuState {
  active: Active | null;
  index: number;
  /** "from:query" of a menu hidden by Escape. */
  hidden: string | null;
}

export const suggestionsKey = new PluginKey<MenuState>("formulaSuggestions");

function choose(view: EditorView, active: Active, name: string) {
  const tr = view.state.tr.insertText(name + "(", active.from, active.to);
  view.dispatch(tr);
}

export const FormulaSuggestions = Extension.create({
  name: "formulaSuggestions",
  // ahead of the writing rules (Enter and Tab in table cells)
  priority: 1200,
  addProseMirrorPlugins() {
    const editor = this.editor;
    return [
      new Plugin<MenuState>({
        key: suggestionsKey,
        state: {
          init: () => ({ active: null, index: 0, hidden: null }),
          apply: (tr, old, _before, after) => {
            const meta = tr.getMeta(suggestionsKey) as Partial<MenuState> | undefined;
            if (meta) return { ...old, ...meta };
            if (!tr.docChanged && !tr.selectionSet) return old;
            const active = activeAt(after, editor.isEditable);
            const key = active ? `${active.from}:${active.query}` : null;
            const hidden = old.hidden !== null && old.hidden === key ? old.hidden : null;
            const same = active && old.active && active.from === old.active.from && active.query === old.active.query;
            return { active, index: same ? old.index : 0, hidden };
          },
        },
        props: {
          handleKeyDown: (view, event) => {
            const st = suggestionsKey.getState(view.state);
            if (!st?.active || st.hidden) return false;
            const n = st.active.names.length;
            const set = (meta: Partial<MenuState>) => view.dispatch(view.state.tr.setMeta(suggestionsKey, meta));
            if (event.key === "ArrowDown") set({ index: (st.index + 1) % n });
            else if (event.key === "ArrowUp") set({ index: (st.index - 1 + n) % n });
            else if (event.key === "Enter" || event.key === "Tab") choose(view, st.active, st.active.names[st.index]);
            else if (event.key === "Escape") set({ hidden: `${st.active.from}:${st.active.query}` });
            else return false;
            event.preventDefault();
            return true;
          },
        },
        view: (view) => {
          const menu = document.createElement("div");
          menu.className = "qn-fx-menu";
          menu.setAttribute("role", "listbox");
          menu.style.display = "none";
          document.body.appendChild(menu);
          const render = () => {
            const st = suggestionsKey.getState(view.state);
            if (!st?.active || st.hidden || !view.hasFocus()) {
              menu.style.display = "none";
              return;
            }
            const at = view.coordsAtPos(st.active.to);
            menu.replaceChildren(
              ...st.active.names.map((name, i) => {
                const item = document.createElement("div");
                item.className = i === st.index ? "qn-fx-item qn-fx-current" : "qn-fx-item";
                item.setAttribute("role", "option");
                item.setAttribute("aria-selected", String(i === st.index));
                const fx = document.createElement("span");
                fx.className = "qn-fx-mark";
                fx.textContent = "ƒx";
                item.append(fx, `${name}(`);
                item.addEventListener("mousedown", (e) => {
                  e.preventDefault();
                  const now = suggestionsKey.getState(view.state)?.active;
                  if (now) choose(view, now, name);
                });
                return item;
              }),
            );
            menu.style.display = "block";
            menu.style.left = `${at.left}px`;
            menu.style.top = `${at.bottom + 4}px`;
            menu.querySelector(".qn-fx-current")?.scrollIntoView({ block: "nearest" });
          };
          render();
          return { update: render, destroy: () => menu.remove() };
        },
      }),
    ];
  },
});
