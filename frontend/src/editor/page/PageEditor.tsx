// The page editor: one page open, loaded from the host, edited on the surface and saved by the
// saving rules; every way out goes through the leaving rules, so unsaved text is never dropped
// without the user choosing to.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import "./page.css";
import {
  LINKS_PANEL_CHANGED,
  deleteNote,
  errorText,
  getAutoSave,
  getLinksPanel,
  getNote,
  getSlashMenu,
  getToolbar,
  isNotebook,
  saveAssetRaw,
  primaryModifier,
  setLinksPanel,
} from "../../api";
import { metaLine } from "../../export/header";
import { askConfirm } from "../../shell/dialogs";
import { closeSettings, openSettings, settingsShown } from "../../settings/openSettings";
import { fontFamily } from "../../ui/fonts";
import { Surface, type SurfaceHandle } from "../Surface";
import { FontMenu, LanguageMenu } from "./PageMenus";
import { setLeaveGuard } from "../../shell/leaveGuard";
import { showNotice } from "../../shell/notice";
import { DetailsChips } from "./DetailsPopover";
import { ExportDialog, type PageExportFormat } from "./ExportDialog";
import { exportOpenPage } from "./exportPage";
import { LinksPanel } from "./LinksPanel";
import { NotebookPanel } from "./NotebookPanel";
import { CompactTitle, LargeHeader } from "./PageHeader";
import { SwitcherHost, SwitcherToggle, prefetchSwitcherList } from "./QuickSwitcher";
import { leaveDecision } from "./state";
import { TopBar } from "./TopBar";
import { UnsavedDialog } from "./UnsavedDialog";
import { usePageSession } from "./usePageSession";
import { useWindowClass } from "./useWindowClass";
import { Sidebar } from "../sidebar/Sidebar";

export interface PageEditorProps {
  noteId: string | null;
  folderId: string | null;
  onBack: () => void;
  onOpenPage: (id: string) => void;
  onNewPage: () => void;
  onPageDeleted: () => void;
  onOpenNote: (id: string, folderId?: string | null) => void;
  onOpenFolder: (id: string) => void;
}

const SAVED_BADGE_MS = 5000;
const CURSOR_OFFSET = 120;

export default function PageEditor(props: PageEditorProps) {
  const { noteId, folderId } = props;
  const session = usePageSession(noteId, folderId);
  const { saver, page, status, loaded } = session;
  const surface = useRef<SurfaceHandle>(null);
  const column = useRef<HTMLDivElement>(null);
  const [bodyFocused, setBodyFocused] = useState(false);
  const [leaving, setLeaving] = useState<{ go: () => void } | null>(null);
  const [leaveSaved, setLeaveSaved] = useState(false);
  const [exportOpen, setExportOpen] = useState(false);
  const switcher = useMemo(() => new SwitcherToggle(), []);
  const [savedBadge, setSavedBadge] = useState(false);
  const [busy, setBusy] = useState(0);
  const [linksOpen, setLinksOpen] = useState(getLinksPanel);
  const [notebookTitle, setNotebookTitle] = useState<string | null>(null);
  const [listToken, setListToken] = useState(0);
  const { narrow, medium } = useWindowClass();
  const autoSave = getAutoSave();

  useEffect(() => {
    if (!loaded) return;
    const idle = setTimeout(() => prefetchSwitcherList(saver.current.id, folderId), 300);
    return () => clearTimeout(idle);
  }, [loaded, saver, folderId]);
  useEffect(() => {
    if (!folderId) return;
    getNote(folderId)
      .then((nb) => setNotebookTitle(nb.title || "Untitled"))
      .catch(() => {});
  }, [folderId]);
  useEffect(() => {
    const onChange = () => setLinksOpen(getLinksPanel());
    window.addEventListener(LINKS_PANEL_CHANGED, onChange);
    return () => window.removeEventListener(LINKS_PANEL_CHANGED, onChange);
  }, []);
  // The notebook's list is read again after each save (titles and order may have changed).
  useEffect(() => {
    if (status === "saved") setListToken((t) => t + 1);
  }, [status, page.updatedAt]);

  // --- saving ---------------------------------------------------------------------------
  const explicitSave = useCallback(async () => {
    const outcome = await saver.save(true);
    if (outcome === "saved" && saver.current.title.trim()) {
      setSavedBadge(true);
      setTimeout(() => setSavedBadge(false), SAVED_BADGE_MS);
    }
    return outcome;
  }, [saver]);

  // --- leaving --------------------------------------------------------------------------
  const leaveThen = useCallback(
    (go: () => void) => {
      saver.syncBody();
      saver.cancelTimer();
      const decision = leaveDecision({ loaded: saver.isLoaded(), dirty: saver.isDirty(), autoSave: getAutoSave(), title: saver.current.title });
      if (decision === "leave") {
        if (saver.isLoaded()) saver.sendViewState();
        go();
      } else if (decision === "save-then-leave") {
        void saver.save(false).then((outcome) => (outcome === "saved" ? go() : setLeaving({ go })));
      } else {
        setLeaving({ go });
      }
    },
    [saver],
  );
  useEffect(() => {
    setLeaveGuard(leaveThen);
    return () => setLeaveGuard(null);
  }, [leaveThen]);

  const saveAndLeave = useCallback(async () => {
    if (!leaving) return;
    const outcome = await saver.save(true);
    if (outcome !== "saved") return;
    const go = leaving.go;
    setLeaving(null);
    setLeaveSaved(true);
    setTimeout(go, 500);
  }, [leaving, saver]);

  const openLinked = useCallback(
    (id: string) => {
      if (id === saver.current.id) return;
      getNote(id)
        .then((note) => {
          if (isNotebook(note)) leaveThen(() => props.onOpenFolder(note.id));
          else leaveThen(() => props.onOpenNote(note.id, note.folder || null));
        })
        .catch(() => session.setMessage("That page or notebook no longer exists."));
    },
    [saver, leaveThen, props, session],
  );

  // --- deleting -------------------------------------------------------------------------
  const deletePage = useCallback(async () => {
    const ok = await askConfirm({
      title: folderId ? "Delete this page?" : "Delete this note?",
      message: "You can restore it from the Recycle Bin (Settings → Storage).",
      confirmLabel: "Delete",
      danger: true,
    });
    if (!ok) return;
    if (saver.current.id === null) {
      if (folderId) props.onPageDeleted();
      else props.onBack();
      return;
    }
    await saver.beginDelete();
    try {
      await deleteNote(saver.current.id!);
      if (folderId) props.onPageDeleted();
      else props.onBack();
    } catch (error) {
      saver.cancelDelete();
      session.setMessage(errorText(error));
    }
  }, [folderId, props, saver, session]);

  // --- export ---------------------------------------------------------------------------
  const runExport = useCallback(
    (format: PageExportFormat) => {
      setExportOpen(false);
      setBusy((n) => n + 1);
      void exportOpenPage(format, {
        saver,
        surface: surface.current,
        notice: showNotice,
        fail: (m) => session.setMessage(m),
      }).finally(() => setBusy((n) => n - 1));
    },
    [saver, session],
  );

  // --- keys -----------------------------------------------------------------------------
  const keyState = useRef({ leaving, exportOpen });
  keyState.current = { leaving, exportOpen };
  const actions = useRef({ explicitSave, saveAndLeave, leaveThen, runExport, props });
  actions.current = { explicitSave, saveAndLeave, leaveThen, runExport, props };
  useEffect(() => {
    const escape = () => {
      const s = keyState.current;
      if (settingsShown()) closeSettings();
      else if (s.exportOpen) setExportOpen(false);
      else if (s.leaving) setLeaving(null);
      else actions.current.leaveThen(actions.current.props.onBack);
    };
    const onKey = (event: KeyboardEvent) => {
      const s = keyState.current;
      const primary = primaryModifier(event);
      const key = event.key.toLowerCase();
      const dialog = s.leaving !== null || s.exportOpen || switcher.isOpen() || settingsShown();
      if (event.key === "Escape" || (primary && key === "w")) {
        if (switcher.isOpen()) return;
        // The Settings dialog closes itself on Escape.
        if (event.key === "Escape" && settingsShown()) return;
        event.preventDefault();
        escape();
      } else if (primary && key === "s" && !event.shiftKey) {
        event.preventDefault();
        if (s.leaving) void actions.current.saveAndLeave();
        else void actions.current.explicitSave();
      } else if (primary && key === "n" && !event.shiftKey && !event.altKey) {
        if (!actions.current.props.folderId || dialog) return;
        event.preventDefault();
        actions.current.leaveThen(actions.current.props.onNewPage);
      } else if (primary && key === "o" && !event.shiftKey && !event.altKey) {
        event.preventDefault();
        if (!dialog) switcher.set(true);
      } else if (primary && key === "p") {
        event.preventDefault();
        if (s.leaving || settingsShown()) return;
        if (event.shiftKey) actions.current.runExport("pdf");
        else saver.updateView({ preview: !saver.current.preview });
      }
    };
    const onMouse = (event: MouseEvent) => {
      if (event.button === 3) escape();
    };
    window.addEventListener("keydown", onKey);
    window.addEventListener("mouseup", onMouse);
    return () => {
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("mouseup", onMouse);
    };
  }, [saver, switcher]);

  useEffect(() => {
    saver.readCursorFrom(() => surface.current?.getCursor() ?? null);
    saver.readBodyFrom(() => surface.current?.takeBody() ?? null);
    return () => {
      saver.readCursorFrom(null);
      saver.readBodyFrom(null);
    };
  }, [saver]);

  // --- cursor restoring -----------------------------------------------------------------
  const restored = useRef(false);
  const onReady = useCallback(() => {
    if (restored.current || session.restoreCursor <= 0) return;
    restored.current = true;
    requestAnimationFrame(() => {
      const handle = surface.current;
      if (!handle) return;
      handle.setCursor(session.restoreCursor);
      if (!saver.current.preview) handle.focus();
      const view = handle.editor?.view;
      const box = column.current?.querySelector<HTMLElement>(".qn-surface-scroll");
      if (!view || !box) return;
      try {
        const top = view.coordsAtPos(view.state.selection.head).top;
        box.scrollTop += top - box.getBoundingClientRect().top - CURSOR_OFFSET;
      } catch {
        /* the position has no place on screen */
      }
    });
  }, [session.restoreCursor, saver]);

  const toBody = useCallback(() => {
    surface.current?.focus();
  }, []);

  const loosePage = folderId === null;
  const large = loosePage && page.id === null && !bodyFocused;
  const readOnly = page.preview;

  return (
    <div className="page-fade flex h-full flex-col bg-slate-50 dark:bg-slate-950" data-testid="editor-panel" data-note-id={page.id ?? noteId ?? ""} data-folder-id={folderId ?? ""}>
      <TopBar
        title={page.title}
        notebookTitle={notebookTitle}
        status={status}
        updatedAt={page.updatedAt}
        savedBadge={savedBadge}
        autoSave={autoSave}
        canSave={page.title.trim() !== "" && !session.saving}
        wrap={page.wrap}
        preview={page.preview}
        medium={medium}
        linksOpen={linksOpen}
        details={
          loosePage && !large ? (
            <DetailsChips subject={page.subject} tags={page.tags} subjects={session.subjects} preview={readOnly} onSubject={(subject) => saver.update({ subject })} onTags={(tags) => saver.update({ tags })} />
          ) : null
        }
        onBack={() => leaveThen(props.onBack)}
        onSwitcher={() => switcher.set(true)}
        onSave={() => void explicitSave()}
        onWrap={() => saver.updateView({ wrap: !page.wrap })}
        onPreview={() => saver.updateView({ preview: !page.preview })}
        onLinks={() => {
          setLinksPanel(!linksOpen);
          setLinksOpen(!linksOpen);
        }}
        onExport={() => setExportOpen(true)}
        onDelete={() => void deletePage()}
        onSettings={openSettings}
      />
      {session.message && (
        <div role="alert" data-testid="message-strip" className="print-hidden border-b border-red-200 bg-red-50 px-4 py-2 text-sm text-red-700 dark:border-red-900 dark:bg-red-950/60 dark:text-red-300">
          {session.message}
        </div>
      )}
      <div className="flex min-h-0 flex-1">
        {folderId && (
          <NotebookPanel
            folderId={folderId}
            currentId={page.id}
            currentTitle={page.title}
            reloadToken={listToken}
            compact={narrow}
            onOpenPage={(id) => leaveThen(() => props.onOpenPage(id))}
            onNewPage={() => leaveThen(props.onNewPage)}
            onRenameCurrent={(title) => saver.update({ title: title.replace(/[#$]/g, "") })}
            onDeleteCurrent={() => void deletePage()}
            onMessage={(m) => session.setMessage(m)}
          />
        )}
        {!readOnly && <Sidebar stored={page.sidebar} narrow={narrow} surface={surface} loaded={loaded} onTab={(sidebar) => saver.updateView({ sidebar })} onExport={() => setExportOpen(true)} />}
        <div ref={column} className="print-expand flex min-w-0 flex-1 flex-col" data-testid="page-column">
          <div className="mx-auto w-full max-w-[860px] px-8 pt-5">
            <div className="print-only mb-4">
              <h1 className="text-3xl font-bold">{page.title.trim() || "Untitled"}</h1>
              {metaLine(page.subject, page.tags) && (
                <p className="print-meta" style={{ color: "#64748b", fontSize: "10pt" }}>
                  {metaLine(page.subject, page.tags)}
                </p>
              )}
            </div>
            {loaded &&
              (large ? (
                <LargeHeader
                  title={page.title}
                  readOnly={readOnly}
                  onTitle={(title) => saver.update({ title })}
                  onToBody={toBody}
                  subject={page.subject}
                  subjects={session.subjects}
                  tags={page.tags}
                  onSubject={(subject) => saver.update({ subject })}
                  onTags={(tags) => saver.update({ tags })}
                />
              ) : (
                <div className="print-hidden">
                  <CompactTitle title={page.title} readOnly={readOnly} onTitle={(title) => saver.update({ title })} onToBody={toBody} />
                </div>
              ))}
          </div>
          {loaded && (
            <div className={`min-h-0 flex-1 ${readOnly ? "qn-preview" : ""}`} onFocusCapture={() => setBodyFocused(true)} data-testid="page-body-area">
              <Surface
                ref={surface}
                body={page.body}
                editable={!readOnly}
                wrap={readOnly || page.wrap}
                fontStack={fontFamily(page.font)}
                pageId={page.id}
                saveAsset={(bytes, ext) => saveAssetRaw(bytes, ext)}
                onBodyChange={(body) => saver.update({ body })}
                onReady={onReady}
                onError={(m) => session.setMessage(m)}
                onOpenPage={openLinked}
                slashMenu={getSlashMenu()}
                toolbarShown={getToolbar() && !readOnly}
                toolbarStart={readOnly ? null : <FontMenu value={page.font} onChange={(font) => saver.update({ font })} />}
                toolbarEnd={readOnly ? null : <LanguageMenu value={page.language} onChange={(language) => saver.update({ language })} />}
              />
            </div>
          )}
        </div>
        {linksOpen && <LinksPanel pageId={page.id} body={page.body} onOpen={openLinked} />}
      </div>
      {busy > 0 && (
        <div className="print-hidden fixed bottom-16 left-1/2 z-40 w-56 -translate-x-1/2 rounded-xl bg-slate-900/95 px-4 py-2.5 text-sm text-white shadow-lg dark:bg-slate-100 dark:text-slate-900" data-testid="export-progress">
          Exporting…
          <div className="mt-1.5 h-1 overflow-hidden rounded bg-white/20">
            <div className="qn-indeterminate h-full w-1/3 rounded bg-blue-400" />
          </div>
        </div>
      )}
      {leaveSaved && (
        <div className="print-hidden fixed inset-0 z-50 flex items-center justify-center bg-slate-900/20">
          <span className="rounded-full bg-emerald-600 px-4 py-2 text-sm font-medium text-white shadow-lg">Changes saved</span>
        </div>
      )}
      <SwitcherHost
        toggle={switcher}
        currentId={page.id}
        folderId={folderId}
        onOpen={(item) => {
          switcher.set(false);
          if (item.id === page.id) return;
          if (isNotebook(item)) leaveThen(() => props.onOpenFolder(item.id));
          else leaveThen(() => props.onOpenNote(item.id, item.folder || null));
        }}
      />
      {exportOpen && <ExportDialog onExport={runExport} onCancel={() => setExportOpen(false)} />}
      {leaving && (
        <UnsavedDialog
          titleBlank={page.title.trim() === ""}
          saving={session.saving}
          onCancel={() => setLeaving(null)}
          onDiscard={() => {
            const go = leaving.go;
            setLeaving(null);
            go();
          }}
          onSave={() => void saveAndLeave()}
        />
      )}
    </div>
  );
}
