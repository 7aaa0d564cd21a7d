// The texts the shell shows when an import ends: nothing read, or what was imported where.

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"}`;

/** The notice for an import that read nothing: its first warning or the generic text. */
export function nothingReadNotice(fileName: string, warnings: readonly string[]): string {
  return warnings[0] ?? `Nothing could be read from "${fileName}".`;
}

/** The notice after a PDF became a page. */
export function pdfImportedNotice(pages: number, title: string, ocrPages: number, warnings: readonly string[]): string {
  let suffix = ocrPages > 0 ? ` (${plural(ocrPages, "scanned page")} read with OCR)` : "";
  if (warnings.length) suffix += " — " + warnings.join(" ");
  return `Imported ${plural(pages, "page")} into "${title}"${suffix}`;
}

/** The notice after a document became a page. */
export function docImportedNotice(fileName: string, title: string, warnings: readonly string[]): string {
  const suffix = warnings.length ? " — " + warnings.join(" ") : "";
  return `Imported "${fileName}" into "${title}"${suffix}`;
}

/** The notice when an import failed. */
export function importFailedNotice(error: unknown): string {
  const text = error instanceof Error ? error.message : typeof error === "string" ? error : String(error);
  return `Import failed: ${text}`;
}

/** The notice after a PDF was added to the open page. */
export function pdfAppendedNotice(pages: number, fileName: string, ocrPages: number, warnings: readonly string[]): string {
  let text = `Imported ${plural(pages, "page")} from "${fileName}"`;
  if (ocrPages > 0) text += ` (${plural(ocrPages, "scanned page")} read with OCR)`;
  if (warnings.length) text += " — " + warnings.join(" ");
  return text;
}

/** The notice after a document was added to the open page. */
export function docAppendedNotice(fileName: string, warnings: readonly string[]): string {
  return `Imported "${fileName}"` + (warnings.length ? " — " + warnings.join(" ") : "");
}
