// The Tools tab: variables, the signature pad, and obfuscation and redaction of the selected
// text (each one undoable step).
import { useState } from "react";
import type { Editor } from "@tiptap/core";
import { promptInsertVariable } from "../surface/variables";
import { applyTextTool, type TextTool } from "./redaction";
import { Note, PanelButton, ResultLine, Section, type ToolResult } from "./parts";
import { SignaturePad } from "./SignaturePad";
import { VariablesList } from "./VariablesList";

const TOOLS: { tool: TextTool; label: string; title: string }[] = [
  { tool: "obfuscate", label: "Obfuscate", title: "Scramble the selected text into random letters (it still looks like text; undo restores it until the note is closed)" },
  { tool: "redactXxx", label: "Redact XXX", title: "Replace the selected text with X's (word shapes kept)" },
  { tool: "redactBar", label: "Redact bar", title: "Black out the selected text with one connected bar" },
];

export function ToolsPanel({ editor }: { editor: Editor | null }) {
  const [message, setMessage] = useState<ToolResult | null>(null);
  const [showVariables, setShowVariables] = useState(false);
  const [signing, setSigning] = useState(false);
  return (
    <div data-testid="sidebar-tools">
      <Section title="Tools">
        <div className="flex flex-col gap-1.5">
          <PanelButton label="Variable" title="Insert a dynamic variable token (also available via /)" disabled={!editor} onClick={() => editor && void promptInsertVariable(editor)} />
          <PanelButton
            label="Show variables"
            title="List every variable in this page — click one to rename it everywhere"
            disabled={!editor}
            onClick={() => setShowVariables((s) => !s)}
          />
          {showVariables && editor && <VariablesList editor={editor} />}
          <PanelButton label="Signature" title="Draw a signature and insert it as an image" disabled={!editor} onClick={() => setSigning(true)} />
          {TOOLS.map(({ tool, label, title }) => (
            <PanelButton
              key={tool}
              label={label}
              title={title}
              disabled={!editor}
              onClick={() => {
                if (!editor || editor.isDestroyed) return;
                const refusal = applyTextTool(editor, tool);
                setMessage(refusal ? { text: refusal, ok: false } : null);
              }}
            />
          ))}
        </div>
        <ResultLine result={message} />
        <Note>
          Built for the PDF export flow: sign, mark <b>variables</b> to fill in later, and remove anything that must not leave the page. <b>Redact</b> visibly blacks it out (X's or a black bar); <b>Obfuscate</b> scrambles it into look-alike gibberish. Either way the original text is destroyed in the saved file — only Ctrl+Z in this session brings it back.
        </Note>
      </Section>
      {signing && editor && <SignaturePad editor={editor} onClose={() => setSigning(false)} />}
    </div>
  );
}
