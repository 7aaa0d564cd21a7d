// Export from Home: notebooks expanded into their pages, each page written in the chosen format
// through the host, one at a time, a failed page noted and the loop carried on.
import {
  assetUrl,
  errorText,
  exportDoc,
  exportNote,
  exportPdf,
  getAssetsDir,
  getNote,
  isNotebook,
  listFolderPages,
  type Note,
  type NoteSummary,
} from "../api";
import { fontFamily } from "../ui/fonts";
import { exportTitle, pageHeaderHtml } from "./header";
import { renderBodyForExport } from "./render";
import "./print.css";

export type { HomeExportFormat } from "./labels";
import type { HomeExportFormat } from "./labels";

export interface ExportResult {
  saved: string[];
  failed: { title: string; error: string }[];
}

export interface ExportHost {
  listFolderPages(folder: string): Promise<{ id: string }[]>;
  exportNote(id: string): Promise<string>;
  getNote(id: string): Promise<Note>;
  getAssetsDir(): Promise<string>;
  exportPdf(title: string): Promise<string>;
  exportDoc(title: string, html: string): Promise<string>;
  assetUrl(path: string): string;
  /** Removes active content from rendered HTML (DOMPurify unless replaced). */
  clean?: (html: string) => string;
}

const realHost: ExportHost = { listFolderPages, exportNote, getNote, getAssetsDir, exportPdf, exportDoc, assetUrl };

/** The page ids of the chosen items in order: a notebook gives its pages, duplicates once. */
export async function expandItems(items: readonly NoteSummary[], host: Pick<ExportHost, "listFolderPages">): Promise<string[]> {
  const ids: string[] = [];
  const seen = new Set<string>();
  const add = (id: string) => {
    if (!seen.has(id)) {
      seen.add(id);
      ids.push(id);
    }
  };
  for (const item of items) {
    if (isNotebook(item)) (await host.listFolderPages(item.id)).forEach((p) => add(p.id));
    else add(item.id);
  }
  return ids;
}

export async function exportFromHome(
  items: readonly NoteSummary[],
  format: HomeExportFormat,
  onProgress?: (done: number, total: number) => void,
  host: ExportHost = realHost,
): Promise<ExportResult> {
  const ids = await expandItems(items, host);
  const result: ExportResult = { saved: [], failed: [] };
  const assetsDir = format === "md" ? "" : await host.getAssetsDir().catch(() => "");
  for (let i = 0; i < ids.length; i++) {
    onProgress?.(i, ids.length);
    let note: Note | null = null;
    try {
      if (format === "md") {
        result.saved.push(await host.exportNote(ids[i]));
        continue;
      }
      note = await host.getNote(ids[i]);
      const html = pageHeaderHtml(note, { metaClass: format === "pdf" }) + renderBodyForExport(note.body ?? "", format, assetsDir, host.assetUrl, host.clean);
      result.saved.push(format === "pdf" ? await printPage(note, html, host) : await host.exportDoc(exportTitle(note.title), html));
    } catch (error) {
      result.failed.push({ title: note ? exportTitle(note.title) : ids[i], error: errorText(error) });
    }
  }
  onProgress?.(ids.length, ids.length);
  return result;
}

const IMAGE_WAIT_MS = 8000;

/** Puts the page into the print container, waits for its pictures, prints, and cleans up. */
async function printPage(note: Note, html: string, host: ExportHost): Promise<string> {
  const box = document.createElement("div");
  box.id = "home-print";
  box.className = "markdown-body";
  box.style.fontFamily = fontFamily(note.font || "Inter");
  box.innerHTML = html;
  document.body.appendChild(box);
  document.body.classList.add("home-printing");
  try {
    await picturesLoaded(box, IMAGE_WAIT_MS);
    await nextFrame();
    await nextFrame();
    return await host.exportPdf(exportTitle(note.title));
  } finally {
    document.body.classList.remove("home-printing");
    box.remove();
  }
}

function picturesLoaded(box: HTMLElement, limitMs: number): Promise<void> {
  const pending = [...box.querySelectorAll("img")].filter((img) => !img.complete);
  if (pending.length === 0) return Promise.resolve();
  return new Promise((resolve) => {
    let left = pending.length;
    const timer = setTimeout(resolve, limitMs);
    const one = () => {
      left -= 1;
      if (left === 0) {
        clearTimeout(timer);
        resolve();
      }
    };
    for (const img of pending) {
      img.addEventListener("load", one, { once: true });
      img.addEventListener("error", one, { once: true });
    }
  });
}

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));
