// The surface's toolbar: history, the page's menus, text style, marks, lists, inserts and find.
import { useState, type ReactNode } from "react";
import { useEditorState } from "@tiptap/react";
import type { Editor } from "@tiptap/core";
import { withShortcut } from "../../api";
import { ColorMenu } from "./ColorMenu";
import { HIGHLIGHT_COLORS, TEXT_COLORS, DEFAULT_HIGHLIGHT, normalizeColor } from "./colors";
import { trimmedCodeSelection } from "./codeTrim";

export interface ToolbarProps {
  editor: Editor;
  start?: ReactNode;
  end?: ReactNode;
  onLink: () => void;
  onPageLink: () => void;
  onImage: () => void;
  onFind: () => void;
  onHide: () => void;
}

function Btn({ title, active, onClick, children, testid }: { title: string; active?: boolean; onClick: () => void; children: ReactNode; testid?: string }) {
  return (
    <button type="button" title={title} aria-label={title} aria-pressed={active} className={`qn-tb-btn${active ? " is-active" : ""}`}
      onMouseDown={(e) => e.preventDefault()} onClick={onClick} data-testid={testid}>
      {children}
    </button>
  );
}

const Divider = () => <span className="qn-tb-divider" aria-hidden />;

function withTrim(editor: Editor) {
  const trimmed = trimmedCodeSelection(editor.state);
  if (trimmed) editor.view.dispatch(editor.state.tr.setSelection(trimmed));
  return editor.chain().focus();
}

export function Toolbar({ editor, start, end, onLink, onPageLink, onImage, onFind, onHide }: ToolbarProps) {
  const s = useEditorState({
    editor,
    selector: ({ editor: e }) => ({
      level: ([1, 2, 3, 4] as const).find((l) => e!.isActive("heading", { level: l })) ?? 0,
      bold: e!.isActive("bold"),
      italic: e!.isActive("italic"),
      underline: e!.isActive("underline"),
      strike: e!.isActive("strike"),
      code: e!.isActive("code"),
      link: e!.isActive("link"),
      bullet: e!.isActive("bulletList"),
      ordered: e!.isActive("orderedList"),
      task: e!.isActive("taskList"),
      quote: e!.isActive("blockquote"),
      codeBlock: e!.isActive("codeBlock"),
      color: normalizeColor(e!.getAttributes("textStyle").color as string | undefined),
      highlight: e!.isActive("highlight") ? normalizeColor((e!.getAttributes("highlight").color as string | undefined) ?? DEFAULT_HIGHLIGHT) : null,
      canUndo: e!.can().undo(),
      canRedo: e!.can().redo(),
    }),
  });
  const c = () => editor.chain().focus();
  return (
    <div className="qn-toolbar" role="toolbar" aria-label="Formatting" data-testid="surface-toolbar">
      <Btn title={withShortcut("undo")} onClick={() => c().undo().run()}>↶</Btn>
      <Btn title={withShortcut("redo")} onClick={() => c().redo().run()}>↷</Btn>
      {start}
      <TextStyleMenu editor={editor} level={s.level} />
      <Divider />
      <Btn title={withShortcut("bold")} active={s.bold} onClick={() => c().toggleBold().run()}><b>B</b></Btn>
      <Btn title={withShortcut("italic")} active={s.italic} onClick={() => c().toggleItalic().run()}><i>I</i></Btn>
      <Btn title={withShortcut("underline")} active={s.underline} onClick={() => c().toggleUnderline().run()}><u>U</u></Btn>
      <Btn title={withShortcut("strike")} active={s.strike} onClick={() => c().toggleStrike().run()}><s>S</s></Btn>
      <ColorMenu label="Text colour" glyph="A" presets={TEXT_COLORS} clearLabel="Automatic" current={s.color}
        onPick={(v) => (v ? c().setColor(v).run() : c().unsetColor().run())} />
      <ColorMenu label={withShortcut("highlight")} glyph="▇" presets={HIGHLIGHT_COLORS} clearLabel="No highlight" current={s.highlight}
        onPick={(v) => (v ? c().setHighlight({ color: v }).run() : c().unsetHighlight().run())} />
      <Divider />
      <Btn title={withShortcut("inlineCode")} active={s.code} onClick={() => withTrim(editor).toggleCode().run()}>{"</>"}</Btn>
      <Btn title={withShortcut("link")} active={s.link} onClick={onLink}><svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round" aria-hidden><path d="M10 13a5 5 0 0 0 7.5.5l3-3a5 5 0 0 0-7-7l-1.7 1.7" /><path d="M14 11a5 5 0 0 0-7.5-.5l-3 3a5 5 0 0 0 7 7l1.7-1.7" /></svg></Btn>
      <Btn title="Link to a page or notebook ([[)" onClick={onPageLink}>[[ ]]</Btn>
      <Divider />
      <Btn title={withShortcut("bulletList")} active={s.bullet} onClick={() => c().toggleBulletList().run()}>•≡</Btn>
      <Btn title={withShortcut("orderedList")} active={s.ordered} onClick={() => c().toggleOrderedList().run()}>1≡</Btn>
      <Btn title={withShortcut("taskList")} active={s.task} onClick={() => c().toggleTaskList().run()}>☑</Btn>
      <Divider />
      <Btn title="Insert image" onClick={onImage}><svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round" aria-hidden><rect x="3" y="3" width="18" height="18" rx="2" /><circle cx="9" cy="9" r="2" /><path d="m21 15-5-5L5 21" /></svg></Btn>
      <Btn title="Insert table" onClick={() => c().insertTable({ rows: 3, cols: 3, withHeaderRow: true }).run()}>⊞</Btn>
      <Btn title={withShortcut("quote")} active={s.quote} onClick={() => c().toggleBlockquote().run()}>❝</Btn>
      <Divider />
      <Btn title={withShortcut("codeBlock")} active={s.codeBlock} onClick={() => withTrim(editor).toggleCodeBlock().run()}>{"{ }"}</Btn>
      <Btn title="Divider" onClick={() => c().setHorizontalRule().run()}>―</Btn>
      <Btn title={withShortcut("find")} onClick={onFind} testid="toolbar-find"><svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round" aria-hidden><circle cx="11" cy="11" r="7" /><path d="m20 20-3.5-3.5" /></svg></Btn>
      <span className="qn-tb-spacer" />
      {end}
      <Btn title="Hide toolbar" onClick={onHide} testid="toolbar-hide">⌃</Btn>
    </div>
  );
}

function TextStyleMenu({ editor, level }: { editor: Editor; level: number }) {
  const [open, setOpen] = useState(false);
  const pick = (l: number) => {
    setOpen(false);
    if (l === 0) editor.chain().focus().setParagraph().run();
    else editor.chain().focus().setHeading({ level: l as 1 | 2 | 3 | 4 }).run();
  };
  return (
    <div className="qn-tb-menu" onMouseLeave={() => setOpen(false)}>
      <button type="button" className="qn-tb-btn qn-tb-wide" title="Text style (Ctrl+1–3 for headings)" aria-haspopup="menu" aria-expanded={open}
        onMouseDown={(e) => e.preventDefault()} onClick={() => setOpen((o) => !o)}>
        {level ? `Heading ${level}` : "Normal"} ▾
      </button>
      {open && (
        <div className="qn-tb-popup" role="menu">
          <button type="button" role="menuitem" onMouseDown={(e) => e.preventDefault()} onClick={() => pick(0)}>Normal text</button>
          {[1, 2, 3, 4].map((l) => (
            <button key={l} type="button" role="menuitem" style={{ fontSize: `${1.25 - 0.1 * l}em`, fontWeight: 600 }}
              onMouseDown={(e) => e.preventDefault()} onClick={() => pick(l)}>
              Heading {l}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
