// The surface's editor for the sidebar: null until the surface has made it (the buttons that
// insert stay disabled until then), asked again every 100 ms while missing or destroyed.
import { useEffect, useRef, useState } from "react";
import type { Editor } from "@tiptap/core";

const POLL_MS = 100;

export function useLiveEditor(getEditor: () => Editor | null): Editor | null {
  const get = useRef(getEditor);
  get.current = getEditor;
  const [editor, setEditor] = useState<Editor | null>(() => live(getEditor()));
  useEffect(() => {
    const timer = setInterval(() => {
      const current = live(get.current());
      setEditor((prev) => (prev === current ? prev : current));
    }, POLL_MS);
    return () => clearInterval(timer);
  }, []);
  return editor;
}

function live(editor: Editor | null): Editor | null {
  return editor && !editor.isDestroyed ? editor : null;
}

/** A number that changes after every change of the editor's document. */
export function useDocVersion(editor: Editor | null): number {
  const [version, setVersion] = useState(0);
  useEffect(() => {
    if (!editor) return;
    const bump = ({ transaction }: { transaction: { docChanged: boolean } }) => transaction.docChanged && setVersion((v) => v + 1);
    editor.on("transaction", bump);
    setVersion((v) => v + 1);
    return () => void editor.off("transaction", bump);
  }, [editor]);
  return version;
}
