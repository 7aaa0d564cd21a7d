// File names of imported documents: which kinds are read, the extension of a name and the
// page title made from it.

/** The extensions the document importer reads (lower case). */
export const DOC_IMPORT_EXTENSIONS = ["md", "markdown", "txt", "csv", "tsv", "xlsx", "xlsm", "xls", "docx", "doc", "pptx", "ppt"] as const;

/** The part of a file name after its last dot, lower case; empty when there is no dot. */
export function fileExtension(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
}

function cleanTitle(base: string, fallback: string): string {
  const title = base.replace(/[#$]/g, "").trim();
  return (title || fallback).slice(0, 120);
}

/** A page title from a document's file name: no extension, no "#" or "$", at most 120 characters. */
export function titleFromFileName(name: string): string {
  const dot = name.lastIndexOf(".");
  return cleanTitle(dot < 0 ? name : name.slice(0, dot), "Imported document");
}

/** A page title from a PDF's file name. */
export function titleFromPdfName(name: string): string {
  return cleanTitle(name.replace(/\.pdf$/i, ""), "Imported PDF");
}
