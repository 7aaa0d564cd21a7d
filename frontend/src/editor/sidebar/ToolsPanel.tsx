// The Tools tab: obfuscation and redaction of the selected text, each one undoable step.
import { useState } from "react";
import type { Editor } from "@tiptap/core";
import { applyTextTool, type TextTool } from "./redaction";

const TOOLS: { tool: TextTool; label: string; title: string }[] = [
  { tool: "obfuscate", label: "Obfuscate", title: "Scramble the selected text into random letters (it still looks like text; undo restores it until the note is closed)" },
  { tool: "redactXxx", label: "Redact XXX", title: "Replace the selected text with X's (word shapes kept)" },
  { tool: "redactBar", label: "Redact bar", title: "Black out the selected text with one connected bar" },
];

export function ToolsPanel({ getEditor }: { getEditor(): Editor | null }) {
  const ready = getEditor() !== null;
  const [message, setMessage] = useState<string | null>(null);
  return (
    <div className="flex flex-col gap-2" data-testid="sidebar-tools">
      {TOOLS.map(({ tool, label, title }) => (
        <button
          key={tool}
          type="button"
          title={title}
          disabled={!ready}
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => {
            const editor = getEditor();
            if (editor && !editor.isDestroyed) setMessage(applyTextTool(editor, tool));
          }}
          className="rounded-lg border border-slate-200 px-3 py-1.5 text-left text-sm text-slate-700 hover:bg-slate-100 disabled:opacity-50 dark:border-slate-700 dark:text-slate-200 dark:hover:bg-slate-800"
        >
          {label}
        </button>
      ))}
      {message && (
        <p role="status" className="text-xs text-amber-700 dark:text-amber-400">
          {message}
        </p>
      )}
      <p className="text-xs leading-relaxed text-slate-500 dark:text-slate-400">
        Built for the PDF export flow: sign, mark <b>variables</b> to fill in later, and remove anything that must not leave the page. <b>Redact</b> visibly blacks it out (X's or a black bar); <b>Obfuscate</b> scrambles it into look-alike gibberish. Either way the original text is destroyed in the saved file — only Ctrl+Z in this session brings it back.
      </p>
    </div>
  );
}
