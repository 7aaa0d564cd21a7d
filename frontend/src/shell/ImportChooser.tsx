// Choosing a file to import: a hidden file input, and for a PDF the dialog that asks how it
// comes in (as editable text or as pictures of its pages). Home's Import button and the page's
// import share it; each gives its own texts.
import { useEffect, useRef, useState, type ReactNode } from "react";

export const IMPORT_ACCEPT = ".pdf,application/pdf,.docx,.doc,.pptx,.ppt,.md,.markdown,.txt,.csv,.tsv,.xlsx,.xlsm,.xls";

export type PdfMode = "editable" | "images";

export interface ImportChooserOptions {
  /** The file input's test id. */
  testId: string;
  onImportDoc: (file: File) => void;
  onImportPdf: (file: File, mode: PdfMode) => void;
  /** The PDF dialog's texts. */
  pdf: Pick<PdfChoiceDialogProps, "title" | "editableText" | "imagesText" | "footer">;
}

/** Answers `open()` (shows the file chooser) and the elements to render (the input, the PDF dialog). */
export function useImportChooser({ testId, onImportDoc, onImportPdf, pdf: texts }: ImportChooserOptions): { open: () => void; elements: ReactNode } {
  const input = useRef<HTMLInputElement>(null);
  const [pdf, setPdf] = useState<File | null>(null);
  const elements = (
    <>
      <input
        ref={input}
        type="file"
        accept={IMPORT_ACCEPT}
        className="hidden"
        data-testid={testId}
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
          {...texts}
          fileName={pdf.name}
          onClose={() => setPdf(null)}
          onChoose={(mode) => {
            setPdf(null);
            onImportPdf(pdf, mode);
          }}
        />
      )}
    </>
  );
  return { open: () => input.current?.click(), elements };
}

export interface PdfChoiceDialogProps {
  title: string;
  fileName: string;
  editableText: string;
  imagesText: string;
  footer?: string;
  onClose: () => void;
  onChoose: (mode: PdfMode) => void;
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
