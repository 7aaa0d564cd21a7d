// A plain editing surface over the body schema: the document, the keyboard's own editing keys,
// links followed on click (preview) or Ctrl+click, and the body written out after each change.
import { forwardRef, useEffect, useImperativeHandle, useRef } from "react";
import { EditorContent, useEditor } from "@tiptap/react";
import { TextSelection } from "@tiptap/pm/state";
import { bodyExtensions, bodyToDoc, docToBody } from "../markdown";
import type { SurfaceHandle, SurfaceProps } from "./surface";

export const BasicSurface = forwardRef<SurfaceHandle, SurfaceProps>(function BasicSurface(props, ref) {
  const latest = useRef(props);
  latest.current = props;
  const editor = useEditor({
    extensions: bodyExtensions(),
    content: bodyToDoc(props.body),
    editable: props.editable,
    editorProps: {
      attributes: { class: "quillnest-prose", "data-testid": "page-body", spellcheck: "true" },
      handleClick(_view, _pos, event) {
        const a = (event.target as HTMLElement | null)?.closest?.("a[href]");
        if (!a) return false;
        const readOnly = !latest.current.editable;
        if (readOnly || event.ctrlKey || event.metaKey) {
          event.preventDefault();
          latest.current.onOpenLink(a.getAttribute("href") ?? "");
          return true;
        }
        return false;
      },
    },
    onCreate() {
      latest.current.onReady();
    },
    onUpdate({ editor }) {
      latest.current.onBody(docToBody(editor.state.doc));
    },
    onSelectionUpdate({ editor }) {
      latest.current.onSelection(editor.state.selection.anchor);
    },
    onFocus() {
      latest.current.onFocus();
    },
  });

  useEffect(() => {
    if (editor && editor.isEditable !== props.editable) editor.setEditable(props.editable, false);
  }, [editor, props.editable]);

  useImperativeHandle(
    ref,
    (): SurfaceHandle => ({
      getBody: () => (editor ? docToBody(editor.state.doc) : latest.current.body),
      getHTML: () => editor?.getHTML() ?? "",
      focus: () => editor?.commands.focus(),
      setCursor(pos, focus) {
        if (!editor) return null;
        const { doc } = editor.state;
        const at = Math.max(0, Math.min(pos, doc.content.size));
        const selection = TextSelection.near(doc.resolve(at));
        editor.view.dispatch(editor.state.tr.setSelection(selection));
        if (focus && editor.isEditable) editor.view.focus();
        try {
          return editor.view.coordsAtPos(selection.anchor).top;
        } catch {
          return null;
        }
      },
      appendBody(text) {
        if (!editor) return;
        const extra = bodyToDoc(text);
        editor.chain().insertContentAt(editor.state.doc.content.size, extra.content ?? []).run();
      },
    }),
    [editor],
  );

  return (
    <EditorContent
      editor={editor}
      className={`quillnest-surface ${props.wrap ? "wrap-on" : "wrap-off"}`}
      style={{ fontFamily: props.fontFamily }}
    />
  );
});
