// Find and replace: case-insensitive literal matches inside text nodes, drawn as decorations.
import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, TextSelection, type EditorState, type Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";

/** Offsets of the non-overlapping case-insensitive matches of `term` in `text`. */
export function findInText(text: string, term: string): number[] {
  if (!term) return [];
  const hay = text.toLowerCase();
  const needle = term.toLowerCase();
  const out: number[] = [];
  for (let i = hay.indexOf(needle); i >= 0; i = hay.indexOf(needle, i + Math.max(1, needle.length))) out.push(i);
  return out;
}

export interface FindMatch {
  from: number;
  to: number;
}

/** Every match in the document; matches never cross a text node boundary. */
export function findMatches(doc: PMNode, term: string): FindMatch[] {
  const out: FindMatch[] = [];
  if (!term) return out;
  doc.descendants((node, pos) => {
    if (!node.isText) return true;
    // a term whose lower-case form changes length cannot be mapped back to positions
    const text = node.text!;
    if (text.toLowerCase().length !== text.length) return false;
    for (const i of findInText(text, term)) out.push({ from: pos + i, to: pos + i + term.length });
    return false;
  });
  return out;
}

export interface FindState {
  term: string;
  matches: FindMatch[];
  current: number; // index into matches, -1 when none
}

export const findKey = new PluginKey<FindState>("find");

type FindMeta = { term: string; current?: number } | { current: number };

function draw(doc: PMNode, s: FindState): DecorationSet {
  if (!s.matches.length) return DecorationSet.empty;
  return DecorationSet.create(
    doc,
    s.matches.map((m, i) => Decoration.inline(m.from, m.to, { class: i === s.current ? "find-match find-current" : "find-match" })),
  );
}

export const Find = Extension.create({
  name: "find",
  addProseMirrorPlugins() {
    return [
      new Plugin<FindState>({
        key: findKey,
        state: {
          init: () => ({ term: "", matches: [], current: -1 }),
          apply(tr, prev) {
            const meta = tr.getMeta(findKey) as FindMeta | undefined;
            if (meta && "term" in meta) {
              const matches = findMatches(tr.doc, meta.term);
              const current = meta.current !== undefined && meta.current < matches.length ? meta.current : matches.length ? 0 : -1;
              return { term: meta.term, matches, current };
            }
            if (meta && "current" in meta) return { ...prev, current: meta.current };
            if (tr.docChanged && prev.term) {
              const matches = findMatches(tr.doc, prev.term);
              return { ...prev, matches, current: matches.length ? Math.min(Math.max(prev.current, 0), matches.length - 1) : -1 };
            }
            return prev;
          },
        },
        props: {
          decorations(state) {
            const s = findKey.getState(state)!;
            return s.term ? draw(state.doc, s) : null;
          },
        },
      }),
    ];
  },
});

export function findState(state: EditorState): FindState {
  return findKey.getState(state) ?? { term: "", matches: [], current: -1 };
}

export const setFindTerm = (tr: Transaction, term: string) => tr.setMeta(findKey, { term });

/** Moves to the next (or previous) match, wrapping; selects it. */
export function stepMatch(state: EditorState, dir: 1 | -1): Transaction | null {
  const s = findState(state);
  if (!s.matches.length) return null;
  const current = (s.current + dir + s.matches.length) % s.matches.length;
  return selectMatch(state.tr, s.matches[current]).setMeta(findKey, { current });
}

function selectMatch(tr: Transaction, m: FindMatch): Transaction {
  return tr.setSelection(TextSelection.create(tr.doc, m.from, m.to));
}

/** Replaces the current match and moves on to the next one. */
export function replaceCurrent(state: EditorState, replacement: string): Transaction | null {
  const s = findState(state);
  if (s.current < 0) return null;
  const m = s.matches[s.current];
  const tr = state.tr;
  if (replacement) tr.insertText(replacement, m.from, m.to);
  else tr.delete(m.from, m.to);
  const matches = findMatches(tr.doc, s.term);
  const after = tr.mapping.map(m.to);
  let next = matches.findIndex((x) => x.from >= after);
  if (next < 0) next = matches.length ? 0 : -1;
  if (next >= 0) selectMatch(tr, matches[next]);
  return tr.setMeta(findKey, { term: s.term, current: next });
}

/** Replaces every match, from last to first. */
export function replaceAll(state: EditorState, replacement: string): Transaction | null {
  const s = findState(state);
  if (!s.matches.length) return null;
  const tr = state.tr;
  for (const m of [...s.matches].reverse()) {
    if (replacement) tr.insertText(replacement, m.from, m.to);
    else tr.delete(m.from, m.to);
  }
  return tr.setMeta(findKey, { term: s.term });
}
