// Test page of the editing surface: one note (?id=…) in the surface, its body saved back to the
// note on every change, and a handle on window for the end-to-end tests.
import { createRef, StrictMode, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import "../src/styles/index.css";
import { getNote, initPrefs, listNotes, saveAssetRaw, saveNote, setViewState } from "../src/api";
import { runXssCorpus, type XssReport } from "./xssRun";
import type { Note } from "../src/api/types";
import { DialogHost } from "../src/shell/dialogs";
import { Surface, type SurfaceHandle } from "../src/editor/Surface";
import { PageSaver } from "../src/editor/page/saver";
import { pageStateFromNote } from "../src/editor/page/state";

initPrefs();
const handle = createRef<SurfaceHandle>();
const params = new URLSearchParams(location.search);

interface TestApi {
  handle: typeof handle;
  errors: string[];
  ready: number;
  saved: number;
  setBody: (body: string) => void;
  xss?: XssReport;
}
declare global {
  interface Window {
    __surface: TestApi;
    __xss?: unknown;
  }
}

const api: TestApi = { handle, errors: [], ready: 0, saved: 0, setBody: () => {} };
window.__surface = api;

/** Saves the note the way the page editor does: at once after every change here, but one save
 *  at a time, the newest text going once the save on its way has ended. The host may take
 *  overlapping saves in any order, so a save sent before the last one ended could land last. */
function noteSaver(note: Note): PageSaver {
  const saver = new PageSaver(pageStateFromNote(note, null, { language: "en", font: "Inter", wrap: true }), {
    saveNote,
    setViewState,
    onMessage: (m) => void (m && api.errors.push(m)),
    autoSave: () => false,
  });
  saver.markLoaded(saver.current);
  return saver;
}

function Page() {
  const [note, setNote] = useState<Note | null>(null);
  const [body, setBody] = useState<string | null>(params.get("id") ? null : "");
  const [saver, setSaver] = useState<PageSaver | null>(null);
  api.setBody = (b) => setBody(b);
  useEffect(() => {
    const id = params.get("id");
    if (id) getNote(id).then((n) => { setNote(n); setSaver(noteSaver(n)); setBody(n.body); }).catch((e) => api.errors.push(String(e)));
  }, []);
  if (body === null) return null;
  const onBodyChange = (text: string) => {
    setBody(text);
    if (!saver) return;
    saver.update({ body: text });
    void saver.save().then((outcome) => outcome === "saved" && api.saved++);
  };
  return (
    <div style={{ height: "100vh" }}>
      <Surface ref={handle} body={body} editable={params.get("readonly") !== "1"} wrap pageId={note?.id ?? null}
        saveAsset={(bytes, ext) => saveAssetRaw(bytes, ext)} onBodyChange={onBodyChange}
        onReady={() => { api.ready++; document.title = `ready ${api.ready}`; }}
        onError={(m) => api.errors.push(m)} onOpenPage={(id) => (document.title = `open ${id}`)} />
      <DialogHost />
    </div>
  );
}

createRoot(document.getElementById("root")!).render(<StrictMode><Page /></StrictMode>);

// ?xss=1, or a note titled "surface-xss-request" (the desktop run, which cannot pass
// parameters): runs the payload corpus and reports through the title and a result note.
async function xssRequested(): Promise<boolean> {
  if (params.get("xss") === "1") return true;
  if (params.get("id")) return false;
  const notes = await listNotes().catch(() => []);
  return notes.some((n) => n.title === XSS_REQUEST);
}

const XSS_REQUEST = "surface-xss-request";

void xssRequested().then(async (yes) => {
  if (!yes) return;
  await new Promise((r) => setTimeout(r, 300));
  const report = await runXssCorpus(() => handle.current, (b) => api.setBody(b));
  const verdict = report.control && report.ran === undefined && !report.dangerous.length && !report.lostText.length ? "ok" : "FAIL";
  const text = `xss ${verdict} ${JSON.stringify(report)}`;
  api.xss = report;
  document.title = text.slice(0, 200);
  await saveNote({ id: null, title: "surface-xss-result", subject: "", tags: [], language: "en", font: "Inter", favorite: false, wrap: true, preview: false, sidebar: "", cursor: 0, body: text }).catch(() => {});
});
