// pdf.js for Node (tests and benchmarks): its legacy build, which runs without a browser.
import { setPdfJsLoader, type PdfJsModule } from "./pdfjs";

export function readPdfsInNode(): void {
  setPdfJsLoader(async () => (await import("pdfjs-dist/legacy/build/pdf.mjs")) as unknown as PdfJsModule);
}
