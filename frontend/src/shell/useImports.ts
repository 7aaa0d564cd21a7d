// The imports Home starts: the module loaded on first use, pictures saved as assets, the new
// page saved, the progress of the running import and the notice when it ends.
import { useCallback, useState } from "react";
import { bytesToArray, getDefaultFont, getDefaultLanguage, getDefaultWrap, ocrImage, saveAsset, saveNote } from "../api";
import { docImportedNotice, importFailedNotice, nothingReadNotice, pdfImportedNotice } from "./importMessages";
import { showNotice } from "./notice";

export type ImportMode = "editable" | "images" | "document";
export interface ImportProgress {
  fileName: string;
  mode: ImportMode;
  page: number;
  total: number;
}

const loadImporter = () => import("../import");

const saverFor = (subdir: string) => async (bytes: Uint8Array, ext: string) => saveAsset(bytesToArray(bytes), ext, undefined, subdir);

async function savePage(title: string, body: string) {
  return saveNote({
    id: null,
    title,
    subject: "",
    tags: [],
    language: getDefaultLanguage(),
    font: getDefaultFont(),
    favorite: false,
    wrap: getDefaultWrap(),
    preview: false,
    sidebar: "",
    cursor: 0,
    body,
  });
}

/** Runs imports into new pages; `onImported` is called after each page is saved. */
export function useImports(onImported: () => void) {
  const [progress, setProgress] = useState<ImportProgress | null>(null);

  const importPdf = useCallback(
    async (file: File, mode: "editable" | "images") => {
      setProgress({ fileName: file.name, mode, page: 0, total: 0 });
      const onPage = (page: number, total: number) => setProgress({ fileName: file.name, mode, page, total });
      try {
        const importer = await loadImporter();
        const bytes = new Uint8Array(await file.arrayBuffer());
        let body: string;
        let pages: number;
        let ocrPages = 0;
        let warnings: string[] = [];
        if (mode === "editable") {
          const result = await importer.importPdfEditable(bytes, saverFor("pdf-images"), async (png) => ocrImage(bytesToArray(png)), onPage);
          if (!result.body.trim()) {
            showNotice(nothingReadNotice(file.name, result.warnings));
            return;
          }
          ({ body, pages, ocrPages, warnings } = result);
        } else {
          ({ body, pages } = await importer.renderPdfPages(bytes, saverFor("pdf-pages"), onPage));
        }
        const saved = await savePage(importer.titleFromPdfName(file.name), body);
        onImported();
        showNotice(pdfImportedNotice(pages, saved.title, ocrPages, warnings));
      } catch (error) {
        showNotice(importFailedNotice(error));
      } finally {
        setProgress(null);
      }
    },
    [onImported],
  );

  const importDoc = useCallback(
    async (file: File) => {
      setProgress({ fileName: file.name, mode: "document", page: 0, total: 0 });
      try {
        const importer = await loadImporter();
        const result = await importer.importDocument(file, saverFor("doc-images"));
        if (!result.body.trim()) {
          showNotice(nothingReadNotice(file.name, result.warnings));
          return;
        }
        const saved = await savePage(importer.titleFromFileName(file.name), result.body);
        onImported();
        showNotice(docImportedNotice(file.name, saved.title, result.warnings));
      } catch (error) {
        showNotice(importFailedNotice(error));
      } finally {
        setProgress(null);
      }
    },
    [onImported],
  );

  return { progress, importPdf, importDoc };
}
