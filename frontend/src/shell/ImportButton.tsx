// Home's Import button: a file chooser; a PDF opens the dialog that picks how it comes in,
// any other document goes straight to the document import.
import { useEffect, useRef, useState } from "react";

const ACCEPT = ".pdf,application/pdf,.docx,.doc,.pptx,.ppt,.md,.markdown,.txt,.csv,.tsv,.xlsx,.xlsm,.xls";

export interface ImportButtonProps {
  onImportPdf: (file: File, mode: "editable" | "images") => void;
  onImportDoc: (file: File) => void;
}

export function ImportButton({ onImportPdf, onImportDoc }: ImportButtonProps) {
  const input = useRef<HTMLInputElement>(null);
  const [pdf, setPdf] = useState<File | null>(null);
  return (
    <>
      <button
        type="button"
        onClick={() => input.current?.click()}
        title="Import a file as a new page — PDF, Word (.docx/.doc), PowerPoint (.pptx/.ppt), Markdown, CSV, Excel (.xlsx) or text"
        className="qn-surface flex items-center gap-1.5 rounded-xl border px-3 py-2 text-sm font-medium text-slate-700 transition hover:text-slate-900 dark:text-slate-200 dark:hover:text-white"
        data-testid="import-button"
      >
        <UploadIcon />
        Import
      </button>
      <input
        ref={input}
        type="file"
        accept={ACCEPT}
        className="hidden"
        data-testid="import-input"
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = "";
          if (!file) return;
          if (/\.pdf$/i.test(file.name)) setPdf(file);
          else onImportDoc(file);
        }}
      />
      {pdf && (
        <PdfChoiceDialog
          title="Import PDF"
          fileName={pdf.name}
          editableText="Edit the text like any page — headings, paragraphs, lists and bold/italic are rebuilt, images are kept as they look. Scanned pages are read with OCR."
          imagesText="Screenshots of each page — looks identical to the original, but the content isn't editable or searchable."
          onClose={() => setPdf(null)}
          onChoose={(mode) => {
            setPdf(null);
            onImportPdf(pdf, mode);
          }}
        />
      )}
    </>
  );
}

export interface PdfChoiceDialogProps {
  title: string;
  fileName: string;
  editableText: string;
  imagesText: string;
  footer?: string;
  onClose: () => void;
  onChoose: (mode: "editable" | "images") => void;
}

/** The choice between an editable import and pages as pictures; Escape or the backdrop cancel. */
export function PdfChoiceDialog({ title, fileName, editableText, imagesText, footer, onClose, onChoose }: PdfChoiceDialogProps) {
  const first = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    first.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        event.preventDefault();
        event.stopPropagation();
        onClose();
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [onClose]);
  const option =
    "w-full rounded-xl border border-slate-200 p-3 text-left transition hover:border-blue-400 hover:bg-blue-50 focus:outline-none focus-visible:ring-2 focus-visible:ring-blue-500 dark:border-slate-700 dark:hover:border-blue-500 dark:hover:bg-blue-950/40";
  return (
    <div
      className="fixed inset-0 z-[60] flex items-center justify-center bg-slate-900/40 p-4 backdrop-blur-[2px]"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div role="dialog" aria-modal="true" aria-label={title} className="w-full max-w-md rounded-2xl border border-slate-200 bg-white p-5 shadow-2xl dark:border-slate-700 dark:bg-slate-900">
        <div className="flex items-start justify-between gap-3">
          <div className="min-w-0">
            <h2 className="text-base font-semibold text-slate-900 dark:text-slate-100">{title}</h2>
            <p className="mt-0.5 truncate text-sm text-slate-500 dark:text-slate-400">{fileName}</p>
          </div>
          <button type="button" onClick={onClose} aria-label="Cancel import" className="rounded-lg px-2 py-1 text-sm text-slate-500 hover:bg-slate-100 hover:text-slate-800 dark:text-slate-400 dark:hover:bg-slate-800 dark:hover:text-slate-100">
            Cancel
          </button>
        </div>
        <div className="mt-4 grid gap-2">
          <button ref={first} type="button" className={option} onClick={() => onChoose("editable")}>
            <span className="block text-sm font-semibold text-slate-900 dark:text-slate-100">Editable document</span>
            <span className="mt-0.5 block text-xs leading-relaxed text-slate-600 dark:text-slate-300">{editableText}</span>
          </button>
          <button type="button" className={option} onClick={() => onChoose("images")}>
            <span className="block text-sm font-semibold text-slate-900 dark:text-slate-100">Pages as images</span>
            <span className="mt-0.5 block text-xs leading-relaxed text-slate-600 dark:text-slate-300">{imagesText}</span>
          </button>
        </div>
        {footer && <p className="mt-4 text-center text-xs text-slate-400 dark:text-slate-500">{footer}</p>}
      </div>
    </div>
  );
}

export function UploadIcon() {
  return (
    <svg viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={2} strokeLinecap="round" strokeLinejoin="round" className="h-4 w-4" aria-hidden="true">
      <path d="M12 15V3M7 8l5-5 5 5M5 21h14" />
    </svg>
  );
}
