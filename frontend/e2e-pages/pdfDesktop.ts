// Test page of the PDF importer in the desktop web view: imports a small PDF of the importer's
// fixtures as editable text and as page pictures through the app's own importer and commands,
// then saves what came out as the note "pdf-desktop-result" for the desktop suite to read.
import { bytesToArray, saveAsset, saveNote } from "../src/api";
import pdfUrl from "../src/import/fixtures/layout.pdf?url";

const nativeIteration = typeof ReadableStream !== "undefined" && Symbol.asyncIterator in ReadableStream.prototype;
const saverFor = (subdir: string) => async (bytes: Uint8Array, ext: string) => saveAsset(bytesToArray(bytes), ext, undefined, subdir);

async function run(): Promise<string> {
  try {
    const bytes = new Uint8Array(await (await fetch(pdfUrl)).arrayBuffer());
    const { importPdfEditable, renderPdfPages } = await import("../src/import");
    const editable = await importPdfEditable(bytes.slice(), saverFor("pdf-images"), null);
    const pictures = await renderPdfPages(bytes.slice(), saverFor("pdf-pages"));
    return [
      `pdf-desktop ok pages=${editable.pages} pictures=${pictures.pages} native-iteration=${nativeIteration ? "yes" : "no"}`,
      editable.body,
      pictures.body,
    ].join("\n\n");
  } catch (e) {
    return `pdf-desktop FAIL ${e instanceof Error ? e.message : String(e)}`;
  }
}

void run().then(async (body) => {
  document.getElementById("status")!.textContent = body.split("\n")[0];
  await saveNote({ id: null, title: "pdf-desktop-result", subject: "", tags: [], language: "en", font: "Inter", favorite: false, wrap: true, preview: false, sidebar: "", cursor: 0, body });
});
