// Home's Import button: a file chooser; a PDF opens the dialog that picks how it comes in,
// any other document goes straight to the document import.
import { UploadIcon, useImportChooser, type PdfMode } from "./ImportChooser";

export interface ImportButtonProps {
  onImportPdf: (file: File, mode: PdfMode) => void;
  onImportDoc: (file: File) => void;
}

export function ImportButton({ onImportPdf, onImportDoc }: ImportButtonProps) {
  const chooser = useImportChooser({
    testId: "import-input",
    onImportDoc,
    onImportPdf,
    pdf: {
      title: "Import PDF",
      editableText: "Edit the text like any page — headings, paragraphs, lists and bold/italic are rebuilt, images are kept as they look. Scanned pages are read with OCR.",
      imagesText: "Screenshots of each page — looks identical to the original, but the content isn't editable or searchable.",
    },
  });
  return (
    <>
      <button
        type="button"
        onClick={chooser.open}
        title="Import a file as a new page — PDF, Word (.docx/.doc), PowerPoint (.pptx/.ppt), Markdown, CSV, Excel (.xlsx) or text"
        className="qn-surface flex items-center gap-1.5 rounded-xl border px-3 py-2 text-sm font-medium text-slate-700 transition hover:text-slate-900 dark:text-slate-200 dark:hover:text-white"
        data-testid="import-button"
      >
        <UploadIcon />
        Import
      </button>
      {chooser.elements}
    </>
  );
}
