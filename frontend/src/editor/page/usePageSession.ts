// One open page: its saver, the load from the host, the first-save registration in the
// notebook and the recently-opened list, the flush when the window is left, and the message
// strip.
import { useEffect, useMemo, useState, useSyncExternalStore } from "react";
import {
  errorText,
  getAutoSave,
  getDefaultFont,
  getDefaultLanguage,
  getDefaultWrap,
  getSubjects,
  pushRecentPage,
  saveNote,
  setFolderPage,
  setViewState,
  invokeCommand,
  type Note,
  type NoteInput,
} from "../../api";
import { takeNote } from "./notePrefetch";
import { PageSaver } from "./saver";
import { newPageState, pageStateFromNote, type PageState } from "./state";

export function pageDefaults() {
  return { language: getDefaultLanguage(), font: getDefaultFont(), wrap: getDefaultWrap() };
}

function remember(pageId: string, folderId: string | null): void {
  pushRecentPage(pageId);
  if (folderId) pushRecentPage(folderId);
}

function save(input: NoteInput, options?: { keepalive?: boolean }): Promise<Note> {
  if (options?.keepalive) return invokeCommand<Note>("save_note", { input }, { keepalive: true });
  return saveNote(input);
}

export interface PageSession {
  saver: PageSaver;
  page: PageState;
  status: ReturnType<PageSaver["snapshot"]>["status"];
  dirty: boolean;
  loaded: boolean;
  saving: boolean;
  message: string | null;
  setMessage(message: string | null): void;
  subjects: string[];
  /** The cursor to restore once the surface is ready (0: none). */
  restoreCursor: number;
}

export function usePageSession(noteId: string | null, folderId: string | null): PageSession {
  const [message, setMessage] = useState<string | null>(null);
  const [subjects, setSubjects] = useState<string[]>([]);
  const [restoreCursor, setRestoreCursor] = useState(0);
  const saver = useMemo(
    () =>
      new PageSaver(newPageState(folderId, pageDefaults()), {
        saveNote: save,
        setViewState,
        autoSave: getAutoSave,
        onMessage: setMessage,
        onCreated(note) {
          if (folderId) setFolderPage(folderId, note.id).catch(() => {});
          remember(note.id, folderId);
        },
      }),
    // one saver per open page: the view is remounted for another page
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [],
  );
  const snap = useSyncExternalStore(
    (l) => saver.subscribe(l),
    () => saver.snapshot(),
  );

  useEffect(() => {
    let live = true;
    getSubjects()
      .then((list) => live && setSubjects(list))
      .catch(() => {});
    if (noteId === null) {
      saver.markLoaded(newPageState(folderId, pageDefaults()));
    } else {
      takeNote(noteId)
        .then((note) => {
          if (!live) return;
          const state = pageStateFromNote(note, folderId, pageDefaults());
          setRestoreCursor(state.cursor);
          saver.markLoaded(state);
          if (folderId) setFolderPage(folderId, note.id).catch(() => {});
          remember(note.id, folderId);
        })
        .catch((error) => live && saver.markLoadFailed(errorText(error)));
    }
    const onHide = () => saver.flush();
    window.addEventListener("pagehide", onHide);
    return () => {
      live = false;
      window.removeEventListener("pagehide", onHide);
      saver.cancelTimer();
    };
  }, [saver, noteId, folderId]);

  return {
    saver,
    page: snap.state,
    status: snap.status,
    dirty: snap.dirty,
    loaded: snap.loaded,
    saving: snap.saving,
    message,
    setMessage,
    subjects,
    restoreCursor,
  };
}
