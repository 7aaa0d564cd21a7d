// The menus that open at the caret: the slash menu and the page-link suggestions.
import { useEffect, useLayoutEffect, useMemo, useReducer, useRef, useState, type MutableRefObject, type ReactNode } from "react";
import { useEditorState } from "@tiptap/react";
import type { Editor } from "@tiptap/core";
import { listNotes } from "../../api";
import type { NoteSummary } from "../../api/types";
import { triggerState, type TriggerMatch } from "./triggers";
import { filterSlashItems, runSlashItem, type SlashActions } from "./slashItems";
import { classifyTargets, pageLinkContent, suggestTargets, type Suggestion } from "./pageLinks";
import { placeMenu } from "./menuPlacement";
import { formatUpdated } from "./time";

const NOTES_TTL_MS = 3000;
let notesCache: { at: number; notes: readonly NoteSummary[] } | null = null;

function useNotes(active: boolean): readonly NoteSummary[] {
  const [notes, setNotes] = useState<readonly NoteSummary[]>(notesCache?.notes ?? []);
  useEffect(() => {
    if (!active) return;
    if (notesCache && Date.now() - notesCache.at < NOTES_TTL_MS) {
      setNotes(notesCache.notes);
      return;
    }
    let live = true;
    listNotes()
      .then((list) => {
        notesCache = { at: Date.now(), notes: list };
        if (live) setNotes(list);
      })
      .catch(() => {});
    return () => {
      live = false;
    };
  }, [active]);
  return notes;
}

export interface CaretMenusProps {
  editor: Editor;
  keyHandler: MutableRefObject<(event: KeyboardEvent) => boolean>;
  actions: SlashActions;
  pageId: string | null;
  recent?: readonly string[];
}

export function CaretMenus({ editor, keyHandler, actions, pageId, recent }: CaretMenusProps) {
  const match = useEditorState({ editor, selector: ({ editor: e }) => (e ? triggerState(e.state).match : null), equalityFn: sameMatch });
  const notes = useNotes(match?.kind === "pagelink");
  // The highlighted row, kept per trigger text so a new query starts at the top again. Held in a ref
  // so a key pressed before the next paint (Down then Enter at once) acts on the row it moved to.
  const selected = useRef({ key: "", index: 0 });
  const [, repaint] = useReducer((n: number) => n + 1, 0);
  const indexFor = (m: TriggerMatch) => (selected.current.key === matchKey(m) ? selected.current.index : 0);
  const setIndex = (m: TriggerMatch, i: number) => {
    selected.current = { key: matchKey(m), index: i };
    repaint();
  };

  const itemsFor = (m: TriggerMatch | null) => ({
    slash: m?.kind === "slash" ? filterSlashItems(m.query) : [],
    suggestions: m?.kind === "pagelink" ? suggestTargets(classifyTargets(notes), m.query, pageId, recent) : [],
  });
  const { slash: slashItems, suggestions } = useMemo(() => itemsFor(match), [match, notes, pageId, recent]);
  const index = match ? indexFor(match) : 0;

  const choose = (m: TriggerMatch, i: number) => {
    const { slash, suggestions: found } = m === match ? { slash: slashItems, suggestions } : itemsFor(m);
    if (m.kind === "slash") {
      const item = slash[i];
      if (item) runSlashItem(editor, item.id, m, actions);
    } else {
      const s = found[i];
      if (s) editor.chain().focus().insertContentAt({ from: m.from, to: m.to }, pageLinkContent(s.target)).run();
    }
  };

  // Keys read the editor's state as it is now, not as it was at the last render: typing and pressing
  // a key faster than the menu repaints must still act on what the person sees once it catches up.
  keyHandler.current = (event) => {
    const now = triggerState(editor.state).match;
    if (!now) return false;
    const { slash, suggestions: found } = sameMatch(now, match) ? { slash: slashItems, suggestions } : itemsFor(now);
    const count = now.kind === "slash" ? slash.length : found.length;
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      if (count) setIndex(now, (indexFor(now) + (event.key === "ArrowDown" ? 1 : -1) + count) % count);
      return true;
    }
    if (event.key === "Enter" || event.key === "Tab") {
      if (!count) return false;
      choose(now, Math.min(indexFor(now), count - 1));
      return true;
    }
    return false;
  };

  if (!match || (match.kind === "slash" && !slashItems.length)) return null;
  return (
    <MenuFrame editor={editor} match={match} width={match.kind === "slash" ? 260 : 340}>
      {match.kind === "slash" ? (
        <ul role="listbox" aria-label="Blocks" data-testid="slash-menu">
          {slashItems.map((item, i) => (
            <li key={item.id} role="option" aria-selected={i === index} className={i === index ? "is-active" : ""}
              onMouseDown={(e) => { e.preventDefault(); choose(match, i); }} onMouseEnter={() => setIndex(match, i)} data-id={item.id}>
              <span className="qn-menu-title">{item.title}</span>
              <span className="qn-menu-hint">{item.hint}</span>
            </li>
          ))}
        </ul>
      ) : (
        <div data-testid="pagelink-menu">
          <div className="qn-menu-header">
            <span>Link to a page or notebook</span>
            <span className="qn-menu-hint">{match.query ? `“${match.query}”` : "keep typing to search"}</span>
          </div>
          {suggestions.length === 0 ? (
            <div className="qn-menu-empty">No matching pages or notebooks</div>
          ) : (
            <ul role="listbox" aria-label="Pages and notebooks">
              {suggestions.map((s, i) => (
                <li key={s.target.id} role="option" aria-selected={i === index} className={i === index ? "is-active" : ""}
                  onMouseDown={(e) => { e.preventDefault(); choose(match, i); }} onMouseEnter={() => setIndex(match, i)}>
                  <span className="qn-menu-title">{marked(s)}</span>
                  {s.target.kind === "notebook" ? (
                    <span className="qn-menu-badge">Notebook</span>
                  ) : (
                    <span className="qn-menu-hint">{s.target.kind === "notebookPage" ? s.target.notebook : formatUpdated(s.target.updatedAt)}</span>
                  )}
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </MenuFrame>
  );
}

function marked(s: Suggestion): ReactNode {
  const set = new Set(s.marks);
  return Array.from(s.target.title).map((c, i) => (set.has(i) ? <b key={i}>{c}</b> : <span key={i}>{c}</span>));
}

function matchKey(m: TriggerMatch): string {
  return `${m.kind}:${m.from}:${m.query}`;
}

function sameMatch(a: TriggerMatch | null, b: TriggerMatch | null): boolean {
  return a === b || (!!a && !!b && a.kind === b.kind && a.from === b.from && a.to === b.to && a.query === b.query);
}

function MenuFrame({ editor, match, width, children }: { editor: Editor; match: TriggerMatch; width: number; children: ReactNode }) {
  const ref = useRef<HTMLDivElement>(null);
  const [pos, setPos] = useState<{ left: number; top: number } | null>(null);
  useLayoutEffect(() => {
    let caret: { left: number; top: number; bottom: number };
    try {
      caret = editor.view.coordsAtPos(match.to);
    } catch {
      return;
    }
    const h = ref.current?.offsetHeight ?? 0;
    setPos(placeMenu(caret, { width, height: h }, { width: window.innerWidth, height: window.innerHeight }));
  }, [editor, match, width, children]);
  return (
    <div ref={ref} className="qn-caret-menu" style={{ width, left: pos?.left ?? -9999, top: pos?.top ?? -9999 }}>
      {children}
    </div>
  );
}
