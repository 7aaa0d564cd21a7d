// The root of the front end in every window: the two views (Home and the page editor) and
// the moves between them, the keys that work everywhere, the shortcut overlay, the notebook
// dialog in create mode, and the hosts of dialogs, notices and the zoom badge.
import { useCallback, useEffect, useRef, useState } from "react";
import { getHomeFolders, getNote, listFolderPages, openNewWindow, primaryModifier, saveNotebook, type NoteSummary } from "../api";
import { firstHomeLoad } from "../home/firstLoad";
import { Home } from "../home/Home";
import { NotebookDialog } from "../home/NotebookDialog";
import { SettingsButton, useSettingsHost } from "../settings/SettingsHost";
import { HomeExportPanel, useHomeExport } from "../export/HomeExport";
import { useGraphHost } from "../graph/GraphHost";
import { DialogHost } from "./dialogs";
import { EditorPanel, preloadEditor } from "./EditorPanel";
import { prefetchNote } from "../editor/page/notePrefetch";
import { leaveThen } from "./leaveGuard";
import { ImportButton } from "./ImportButton";
import { ImportProgressPanel } from "./ImportProgressPanel";
import { NoticeHost } from "./notice";
import { ShortcutOverlay } from "./ShortcutOverlay";
import { ZoomBadge } from "./ZoomBadge";
import { useImports } from "./useImports";
import { installZoomHandlers } from "./zoom";

export type View = { kind: "home" } | { kind: "editor"; noteId: string | null; folderId: string | null; nonce: number };

/** The identity of an editor instance: the page id, or "new-" and the nonce for a new page. */
export function editorIdentity(view: { noteId: string | null; nonce: number }): string {
  return view.noteId ?? `new-${view.nonce}`;
}

let dropGuardInstalled = false;
/** A file dragged onto the window never replaces the page. */
function installDropGuard(): void {
  if (dropGuardInstalled) return;
  dropGuardInstalled = true;
  const stop = (event: DragEvent) => {
    if (event.dataTransfer?.types.includes("Files")) event.preventDefault();
  };
  window.addEventListener("dragover", stop);
  window.addEventListener("drop", stop);
}

export function App() {
  const [view, setView] = useState<View>({ kind: "home" });
  const [overlay, setOverlay] = useState(false);
  const [notebookDialog, setNotebookDialog] = useState(false);
  const [refreshToken, setRefreshToken] = useState(0);
  const imports = useImports(useCallback(() => setRefreshToken((n) => n + 1), []));
  const nonce = useRef(0);
  const viewRef = useRef(view);
  viewRef.current = view;
  const homeExport = useHomeExport();
  const { menuItems: downloadItems } = homeExport;
  const cardDownload = useCallback((item: NoteSummary, close: () => void) => downloadItems([item], close), [downloadItems]);
  const settings = useSettingsHost({ homeShown: view.kind === "home", onNotesChanged: () => setRefreshToken((n) => n + 1) });

  useEffect(() => {
    installZoomHandlers();
    // The page editor's code is fetched once Home's first cards are up and the window is idle,
    // so the first page opens without waiting for it; Home never waits for it either.
    let live = true;
    let timer = 0;
    void firstHomeLoad.then(() => {
      if (!live) return;
      timer = window.setTimeout(() => {
        if (typeof window.requestIdleCallback === "function") window.requestIdleCallback(preloadEditor, { timeout: 1000 });
        else preloadEditor();
      }, 300);
    });
    installDropGuard();
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, []);

  const goHome = useCallback(() => setView({ kind: "home" }), []);
  const openPage = useCallback((noteId: string, folderId: string | null) => {
    prefetchNote(noteId);
    setView((current) => ({ kind: "editor", noteId, folderId, nonce: current.kind === "editor" ? current.nonce : nonce.current }));
  }, []);
  const newPage = useCallback((folderId: string | null = null) => {
    nonce.current += 1;
    setView({ kind: "editor", noteId: null, folderId, nonce: nonce.current });
  }, []);
  const openFolder = useCallback(
    (id: string) => {
      Promise.all([getNote(id), listFolderPages(id)])
        .then(([notebook, pages]) => {
          const remembered = pages.find((p) => p.id === notebook.lastPage);
          const chosen = remembered ?? pages[0];
          if (chosen) openPage(chosen.id, id);
          else newPage(id);
        })
        .catch(() => goHome());
    },
    [goHome, newPage, openPage],
  );
  const graph = useGraphHost({ homeShown: view.kind === "home", blocked: settings.open, onOpenNote: openPage, onOpenFolder: openFolder });

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!primaryModifier(event) || event.altKey) return;
      const key = event.key.toLowerCase();
      if (key === "n" && event.shiftKey) {
        event.preventDefault();
        openNewWindow().catch(() => {});
      } else if (key === "n") {
        const current = viewRef.current;
        if (current.kind === "editor" && current.folderId !== null) return;
        event.preventDefault();
        if (current.kind === "home" && getHomeFolders()) setNotebookDialog(true);
        else leaveThen(() => newPage(null));
      } else if (event.key === "/") {
        event.preventDefault();
        setOverlay((open) => !open);
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [newPage]);

  return (
    <>
      {view.kind === "home" ? (
        <Home
          onOpenNote={(id, folderId) => openPage(id, folderId)}
          onOpenFolder={openFolder}
          onNewNote={() => newPage(null)}
          onNewFolder={() => setNotebookDialog(true)}
          notesRefreshToken={refreshToken}
          headerActions={
            <>
              {graph.button}
              <ImportButton onImportPdf={imports.importPdf} onImportDoc={imports.importDoc} />
              <SettingsButton onClick={settings.show} />
            </>
          }
          selectionMenuItems={homeExport.menuItems}
          cardMenuItems={cardDownload}
          keysSuspended={settings.open || graph.open}
        />
      ) : (
        <EditorPanel
          key={editorIdentity(view)}
          noteId={view.noteId}
          folderId={view.folderId}
          onBack={goHome}
          onOpenPage={(id) => view.folderId !== null && openPage(id, view.folderId)}
          onNewPage={() => view.folderId !== null && newPage(view.folderId)}
          onPageDeleted={() => view.folderId !== null && openFolder(view.folderId)}
          onOpenNote={(id, folderId) => openPage(id, folderId ?? null)}
          onOpenFolder={openFolder}
        />
      )}
      {settings.dialog}
      {graph.view}
      {overlay && <ShortcutOverlay onClose={() => setOverlay(false)} />}
      {notebookDialog && (
        <NotebookDialog
          mode="create"
          onClose={() => setNotebookDialog(false)}
          onSubmit={async (title, subject) => {
            const created = await saveNotebook(null, title, subject);
            setNotebookDialog(false);
            newPage(created.id);
          }}
        />
      )}
      <HomeExportPanel />
      <ImportProgressPanel progress={imports.progress} />
      <NoticeHost />
      <DialogHost />
      <ZoomBadge />
    </>
  );
}
