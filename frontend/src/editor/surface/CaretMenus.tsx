// The menus that open at the caret: the slash menu and the page-link suggestions.
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type MutableRefObject, type ReactNode } from "react";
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
  const [index, setIndex] = useState(0);
  useEffect(() => setIndex(0), [match?.kind, match?.query]);

  const slashItems = useMemo(() => (match?.kind === "slash" ? filterSlashItems(match.query) : []), [match]);
  const suggestions = useMemo(
    () => (match?.kind === "pagelink" ? suggestTargets(classifyTargets(notes), match.query, pageId, recent) : []),
    [match, notes, pageId, recent],
  );
  const count = match?.kind === "slash" ? slashItems.length : suggestions.length;

  const choose = (i: number) => {
    if (!match) return;
    if (match.kind === "slash") {
      const item = slashItems[i];
      if (item) runSlashItem(editor, item.id, match, actions);
    } else {
      const s = suggestions[i];
      if (s) editor.chain().focus().insertContentAt({ from: match.from, to: match.to }, pageLinkContent(s.target)).run();
    }
  };

  keyHandler.current = (event) => {
    if (!match) return false;
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      if (count) setIndex((i) => (i + (event.key === "ArrowDown" ? 1 : -1) + count) % count);
      return true;
    }
    if (event.key === "Enter" || event.key === "Tab") {
      if (!count) return match.kind === "pagelink" ? false : false;
      choose(Math.min(index, count - 1));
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
              onMouseDown={(e) => { e.preventDefault(); choose(i); }} onMouseEnter={() => setIndex(i)} data-id={item.id}>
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
                  onMouseDown={(e) => { e.preventDefault(); choose(i); }} onMouseEnter={() => setIndex(i)}>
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
