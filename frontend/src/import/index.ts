// The document and PDF importers: a file in, page body text and warnings out. Loaded on first
// use; every reader is plain TypeScript.
import { importDelimited, importMarkdown, importPlainText, looksTabular } from "./delimited";
import { importDocx } from "./docx";
import { hasTable, htmlTables } from "./htmlTables";
import { DOC_IMPORT_EXTENSIONS, fileExtension, titleFromFileName, titleFromPdfName } from "./names";
import { decodeText, type ImportResult, type PictureSaver } from "./text";
import { importXlsx } from "./xlsx";

export { DOC_IMPORT_EXTENSIONS, fileExtension, looksTabular, titleFromFileName, titleFromPdfName };
export type { ImportResult, PictureSaver };
export { importPdfEditable, renderPdfPages } from "./pdf/pdf";
export type { PdfEditableResult, PdfPagesResult, Recognizer } from "./pdf/pdf";

/** What the importer reads: a browser File or anything with a name and bytes. */
export interface ImportFile {
  name: string;
  arrayBuffer(): Promise<ArrayBuffer>;
}

const startsWith = (bytes: Uint8Array, prefix: number[]) => prefix.every((b, i) => bytes[i] === b);
const PK = [0x50, 0x4b];

async function importXls(bytes: Uint8Array): Promise<ImportResult> {
  if (startsWith(bytes, PK)) return importXlsx(bytes);
  if (startsWith(bytes, [0xd0, 0xcf])) {
    throw new Error("Old binary .xls files can't be read — in Excel use File → Save As → Excel Workbook (.xlsx) or CSV, then import that.");
  }
  const text = decodeText(bytes);
  if (hasTable(text)) {
    const tables = htmlTables(text);
    return { body: tables.join("\n\n"), warnings: tables.length ? [] : ["No table was found in this file."] };
  }
  return importDelimited(text, "\t");
}

async function importDoc(bytes: Uint8Array, save: PictureSaver): Promise<ImportResult> {
  if (startsWith(bytes, [0x7b, 0x5c, 0x72, 0x74, 0x66])) {
    const { rtfToText } = await import("./rtf");
    const result = importPlainText(rtfToText(bytes));
    return { body: result.body, warnings: ["Older .doc files come in as text and tables only (no formatting or images)."] };
  }
  if (startsWith(bytes, PK)) return importDocx(bytes, save);
  const { importWordBinary } = await import("./doc");
  return importWordBinary(bytes);
}

async function importPpt(bytes: Uint8Array): Promise<ImportResult> {
  const { importPowerPointBinary } = await import("./ppt");
  return importPowerPointBinary(bytes);
}

/** Imports a document by its extension into body text and warnings. */
export async function importDocument(file: ImportFile, save: PictureSaver): Promise<ImportResult> {
  const ext = fileExtension(file.name);
  if (!(DOC_IMPORT_EXTENSIONS as readonly string[]).includes(ext)) throw new Error(`".${ext}" files can't be imported.`);
  const bytes = new Uint8Array(await file.arrayBuffer());
  switch (ext) {
    case "md":
    case "markdown":
      return importMarkdown(decodeText(bytes));
    case "txt":
      return importPlainText(decodeText(bytes));
    case "csv":
      return importDelimited(decodeText(bytes), null);
    case "tsv":
      return importDelimited(decodeText(bytes), "\t");
    case "xlsx":
    case "xlsm":
      return importXlsx(bytes);
    case "xls":
      return importXls(bytes);
    case "docx":
      return importDocx(bytes, save);
    case "doc":
      return importDoc(bytes, save);
    case "pptx": {
      const { importPptx } = await import("./pptx");
      return importPptx(bytes, save);
    }
    default:
      return importPpt(bytes);
  }
}

