// The find bar: "Find in page…" with a match counter, and the replace row when editable.
import { useEffect, useRef, useState } from "react";
import { useEditorState } from "@tiptap/react";
import type { Editor } from "@tiptap/core";
import { findState, replaceAll, replaceCurrent, setFindTerm, stepMatch } from "./find";

export interface FindBarProps {
  editor: Editor;
  replace: boolean;
  /** Bumped to focus the find field again when find is asked for while open. */
  focusToken: number;
  onClose: () => void;
}

function scrollToCurrent(editor: Editor) {
  const s = findState(editor.state);
  if (s.current < 0) return;
  const dom = editor.view.domAtPos(s.matches[s.current].from);
  const el = (dom.node.nodeType === 1 ? dom.node : dom.node.parentElement) as Element | null;
  requestAnimationFrame(() => editor.view.dom.querySelector(".find-current")?.scrollIntoView?.({ block: "center" }) ?? el?.scrollIntoView?.({ block: "center" }));
}

export function FindBar({ editor, replace, focusToken, onClose }: FindBarProps) {
  const [term, setTerm] = useState(() => findState(editor.state).term);
  const [replacement, setReplacement] = useState("");
  const input = useRef<HTMLInputElement>(null);
  const counts = useEditorState({
    editor,
    selector: ({ editor: e }) => {
      const s = findState(e!.state);
      return { total: s.matches.length, current: s.current };
    },
    equalityFn: (a, b) => a?.total === b?.total && a?.current === b?.current,
  });

  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, [focusToken]);

  const search = (t: string) => {
    setTerm(t);
    editor.view.dispatch(setFindTerm(editor.state.tr, t));
    scrollToCurrent(editor);
  };
  const step = (dir: 1 | -1) => {
    const tr = stepMatch(editor.state, dir);
    if (tr) editor.view.dispatch(tr);
    scrollToCurrent(editor);
  };
  const close = () => {
    editor.view.dispatch(setFindTerm(editor.state.tr, ""));
    onClose();
    editor.commands.focus();
  };
  const onKey = (e: React.KeyboardEvent, field: "find" | "replace") => {
    if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      e.nativeEvent.stopImmediatePropagation();
      close();
    } else if (e.key === "Enter") {
      e.preventDefault();
      if (field === "replace") doReplace();
      else step(e.shiftKey ? -1 : 1);
    }
  };
  const doReplace = () => {
    const tr = replaceCurrent(editor.state, replacement);
    if (tr) editor.view.dispatch(tr);
    scrollToCurrent(editor);
  };
  const doAll = () => {
    const tr = replaceAll(editor.state, replacement);
    if (tr) editor.view.dispatch(tr);
  };
  const editable = replace && editor.isEditable;
  return (
    <div className="qn-findbar" role="search" data-testid="find-bar">
      <div className="qn-find-row">
        <input ref={input} placeholder="Find in page…" aria-label="Find in page" value={term} onChange={(e) => search(e.target.value)} onKeyDown={(e) => onKey(e, "find")} />
        <span className="qn-find-count" data-testid="find-count">{counts.total ? `${counts.current + 1}/${counts.total}` : "0/0"}</span>
        <button type="button" title="Previous match (Shift+Enter)" aria-label="Previous match" onClick={() => step(-1)}>↑</button>
        <button type="button" title="Next match (Enter)" aria-label="Next match" onClick={() => step(1)}>↓</button>
        <button type="button" title="Close (Esc)" aria-label="Close find" onClick={close}>✕</button>
      </div>
      {editable && (
        <div className="qn-find-row">
          <input placeholder="Replace with…" aria-label="Replace with" value={replacement} onChange={(e) => setReplacement(e.target.value)} onKeyDown={(e) => onKey(e, "replace")} />
          <button type="button" onClick={doReplace}>Replace</button>
          <button type="button" onClick={doAll}>All</button>
        </div>
      )}
    </div>
  );
}
