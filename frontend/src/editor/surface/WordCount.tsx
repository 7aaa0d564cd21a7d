// The word and character counts at the bottom right of the page: the page's counts, recomputed
// 300 ms after the last change, or the selection's, once per frame.
import { useEffect, useState } from "react";
import type { Editor } from "@tiptap/core";
import { countText, documentText, selectionText } from "./counts";

const RECOUNT_DELAY_MS = 300;

export function WordCount({ editor }: { editor: Editor }) {
  const [label, setLabel] = useState("");
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    let frame: number | null = null;
    let page = "";
    const recount = (delay: number) => {
      if (timer) clearTimeout(timer);
      timer = setTimeout(() => {
        page = pageLabel(editor);
        showSelectionOr(page);
      }, delay);
    };
    const onUpdate = () => recount(RECOUNT_DELAY_MS);
    // the first count comes in a task of its own, not in the one that shows the page
    recount(0);
    const showSelectionOr = (fallback: string) => {
      const text = selectionText(editor.state);
      if (text === null) return setLabel(fallback);
      const c = countText(text);
      setLabel(`Selected ${c.words} words · ${c.chars} chars`);
    };
    const onSelection = () => {
      if (frame !== null) return;
      frame = requestAnimationFrame(() => {
        frame = null;
        showSelectionOr(page);
      });
    };
    editor.on("update", onUpdate);
    editor.on("selectionUpdate", onSelection);
    return () => {
      editor.off("update", onUpdate);
      editor.off("selectionUpdate", onSelection);
      if (timer) clearTimeout(timer);
      if (frame !== null) cancelAnimationFrame(frame);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [editor]);
  return <div className="qn-wordcount" data-testid="word-count">{label}</div>;
}

function pageLabel(editor: Editor): string {
  const c = countText(documentText(editor.state.doc));
  return `${c.words} words · ${c.chars} chars`;
}
