// Importing a file into the open page: a chooser in the page tools; a PDF asks how it comes in
// ("Import into page"); the result is added at the end of the page with a notice.
import { useState, type ReactNode, type RefObject } from "react";
import type { Editor } from "@tiptap/core";
import { Fragment, type Node as PMNode } from "@tiptap/pm/model";
import { bytesToArray, ocrImage, saveAsset } from "../../api";
import { docAppendedNotice, importFailedNotice, nothingReadNotice, pdfAppendedNotice } from "../../shell/importMessages";
import { UploadIcon, useImportChooser } from "../../shell/ImportChooser";
import { showNotice } from "../../shell/notice";
import type { SurfaceHandle } from "../Surface";
import { readBody } from "../surface/body";

const saverFor = (subdir: string) => async (bytes: Uint8Array, ext: string) => saveAsset(bytesToArray(bytes), ext, undefined, subdir);

/** Adds body text at the end of the page, read as page Markdown. */
export function appendBody(editor: Editor, body: string): void {
  const blocks: PMNode[] = [];
  readBody(body, editor.schema).content.forEach((node) => blocks.push(node));
  const isEmpty = (node: PMNode | null | undefined) => node?.type.name === "paragraph" && node.content.size === 0;
  while (blocks.length > 1 && isEmpty(blocks[blocks.length - 1])) blocks.pop();
  // before the page's closing empty paragraph, so the added text follows the last written block
  const doc = editor.state.doc;
  const pos = doc.childCount > 1 && isEmpty(doc.lastChild) ? doc.content.size - doc.lastChild!.nodeSize : doc.content.size;
  editor.view.dispatch(editor.state.tr.insert(pos, Fragment.fromArray(blocks)).scrollIntoView());
}

/** Imports a file into the page; answers the notice to show. */
export async function importIntoPage(editor: Editor, file: File, mode: "editable" | "images" | "document", onPage?: (page: number, total: number) => void): Promise<string> {
  try {
    const importer = await import("../../import");
    if (mode === "document") {
      const r = await importer.importDocument(file, saverFor("doc-images"));
      if (!r.body.trim()) return nothingReadNotice(file.name, r.warnings);
      appendBody(editor, r.body);
      return docAppendedNotice(file.name, r.warnings);
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (mode === "images") {
      const r = await importer.renderPdfPages(bytes, saverFor("pdf-pages"), onPage);
      appendBody(editor, r.body);
      return pdfAppendedNotice(r.pages, file.name, 0, []);
    }
    const r = await importer.importPdfEditable(bytes, saverFor("pdf-images"), async (png) => ocrImage(bytesToArray(png)), onPage);
    if (!r.body.trim()) return nothingReadNotice(file.name, r.warnings);
    appendBody(editor, r.body);
    return pdfAppendedNotice(r.pages, file.name, r.ocrPages, r.warnings);
  } catch (error) {
    return importFailedNotice(error);
  }
}

/** The Import button with its chooser; `children` and `className` give the button its look
 *  (the upload icon by default). */
export function PageImport({ surface, disabled, className, children }: { surface: RefObject<SurfaceHandle | null>; disabled: boolean; className?: string; children?: ReactNode }) {
  const [progress, setProgress] = useState<{ page: number; total: number } | null>(null);

  const run = (file: File, mode: "editable" | "images" | "document") => {
    const editor = surface.current?.editor;
    if (!editor) return;
    setProgress({ page: 0, total: 0 });
    void importIntoPage(editor, file, mode, (page, total) => setProgress({ page, total })).then((notice) => {
      setProgress(null);
      showNotice(notice);
    });
  };

  const chooser = useImportChooser({
    testId: "page-import-input",
    onImportDoc: (file) => run(file, "document"),
    onImportPdf: run,
    pdf: {
      title: "Import into page",
      editableText: "Added at the end of this page as editable text — headings, lists and bold/italic rebuilt, images kept as they look. Scans are read with OCR.",
      imagesText: "Each page as a screenshot added at the end of this page — identical look, not editable.",
      footer: "Esc to cancel",
    },
  });

  return (
    <>
      <button
        type="button"
        disabled={disabled}
        data-testid="page-import-button"
        title="Import a file into this page — PDF, Word, PowerPoint, Markdown, CSV or text"
        aria-label="Import"
        onClick={chooser.open}
        className={className ?? "rounded-lg p-2 text-slate-500 hover:bg-slate-200/70 disabled:opacity-40 dark:text-slate-400 dark:hover:bg-slate-800"}
      >
        {children ?? <UploadIcon />}
      </button>
      {chooser.elements}
      {progress && (
        <div className="print-hidden fixed bottom-28 left-1/2 z-40 w-56 -translate-x-1/2 rounded-xl bg-slate-900/95 px-4 py-2.5 text-sm text-white shadow-lg dark:bg-slate-100 dark:text-slate-900" data-testid="page-import-progress">
          <div className="flex justify-between">
            <span>Importing…</span>
            {progress.total > 0 && (
              <span className="tabular-nums">
                {progress.page}/{progress.total}
              </span>
            )}
          </div>
          <div className="mt-1.5 h-1 overflow-hidden rounded bg-white/20">
            {progress.total > 0 ? (
              <div className="h-full rounded bg-blue-400" style={{ width: `${Math.min(100, (progress.page / progress.total) * 100)}%` }} />
            ) : (
              <div className="qn-indeterminate h-full w-1/3 rounded bg-blue-400" />
            )}
          </div>
        </div>
      )}
    </>
  );
}
