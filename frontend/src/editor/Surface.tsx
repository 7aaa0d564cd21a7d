// The editing surface: the rich-text area of a page, over the body's Markdown dialect.
//
// Use:
//   const ref = useRef<SurfaceHandle>(null);
//   <Surface ref={ref} body={body} editable fontStack="Inter, sans-serif" wrap
//     saveAsset={(bytes, ext) => saveAssetRaw(bytes, ext)}      // returns the stored "assets/…" path
//     onBodyChange={setBody} onReady={…} onError={notify} onOpenPage={(id) => open(id)}
//     pageId={id} toolbarStart={<FontMenu/>} toolbarEnd={<LanguageMenu/>} />
//
// Contract:
// - Body out: after every change made in the surface (once ready) `onBodyChange` receives the
//   document as body text, trailing newlines removed: at once for an ordinary page, and for a
//   very long one once the typing pauses (150 ms, and at least once a second while it goes on);
//   `ref.getBody()` and `ref.takeBody()` always give the current text at once.
// - Body in: when `body` differs from the last text the surface produced, the content is
//   replaced by reading it; that is not reported as a change and is not undoable. Bodies longer
//   than 30,000 characters arrive in pieces: read-only meanwhile (changes are refused, the
//   editor is marked aria-readonly), with a progress label.
// - Ready: `onReady` is called once the content of a body is in place (after every load).
// - Errors: `onError` receives display text; the document is left unchanged.
// - Page zoom: set the CSS variable --page-zoom (a number, default 1) on an ancestor; pointer
//   distances on the page are divided by it. `wrap` sets "wrap-on"/"wrap-off" on the scroller.
// - Handle: focus(), getBody(), getCursor()/setCursor(pos) (document positions), openFind(replace),
//   and `editor` (the TipTap editor, null before mount) for page tools.
import { forwardRef, useEffect, useImperativeHandle, useMemo, useRef, useState, type ReactNode } from "react";
import { EditorContent, useEditor } from "@tiptap/react";
import { Selection, TextSelection } from "@tiptap/pm/state";
import type { Editor } from "@tiptap/core";
import { surfaceExtensions, type SurfaceHooks } from "./surface/extensions";
import { defaultContext, type ContextRef } from "./surface/context";
import { openExternal, getAssetsDir } from "../api";
import { Toolbar } from "./surface/Toolbar";
import { FindBar } from "./surface/FindBar";
import { CaretMenus } from "./surface/CaretMenus";
import { promptLink } from "./surface/links";
import { promptInsertVariable } from "./surface/variables";
import { insertPicture } from "./surface/paste";
import { WordCount } from "./surface/WordCount";
import { writeBody } from "./surface/body";
import { loadBody } from "./surface/progressive";
import { LoadingLabel, progressSource } from "./surface/LoadingLabel";
import "./surface/editorBase.css";
import "./surface/surface.css";

const ASSETS_RETRY_MS = 200;
/** While typing goes on, the text is handed over once the keys pause this long… */
const OUT_PAUSE_MS = 150;
/** Up to this document size the text is written out with every change: it costs well under a millisecond. */
const OUT_AT_ONCE_SIZE = 100_000;
/** …and at least this often. */
const OUT_MAX_WAIT_MS = 1000;
/** Texts produced recently; the page editor may hand one back after newer typing. */
const RECENT_OUTPUTS = 16;

/** The assets folder: the given one, else asked from the host every 200 ms until known. */
function useAssetsDir(given: string | null | undefined): string | null {
  const [found, setFound] = useState<string | null>(null);
  useEffect(() => {
    if (given || found) return;
    let live = true;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const ask = () => {
      getAssetsDir()
        .then((dir) => live && (dir ? setFound(dir) : (timer = setTimeout(ask, ASSETS_RETRY_MS))))
        .catch(() => live && (timer = setTimeout(ask, ASSETS_RETRY_MS)));
    };
    ask();
    return () => {
      live = false;
      if (timer) clearTimeout(timer);
    };
  }, [given, found]);
  return given ?? found;
}

/** Sets the editor's editability when it differs (switching it restyles the whole page). */
function applyEditable(editor: Editor, editable: boolean): void {
  if (!editor.isDestroyed && editor.isEditable !== editable) editor.setEditable(editable, false);
}

export interface SurfaceProps {
  /** The page's body text. */
  body: string;
  editable: boolean;
  /** CSS font-family of the page text. */
  fontStack?: string;
  wrap: boolean;
  /** The assets folder (absolute); asked from the host while not given. */
  assetsDir?: string | null;
  /** Saves picture bytes as an asset; resolves with the stored path ("assets/…"). */
  saveAsset: (bytes: Uint8Array, ext: string) => Promise<string>;
  onBodyChange: (body: string) => void;
  onReady?: () => void;
  onError?: (message: string) => void;
  /** Opens another page of the app (a "quillnest://" link was activated). */
  onOpenPage?: (id: string) => void;
  /** The open page, left out of link suggestions. */
  pageId?: string | null;
  /** Menus placed at the start and end of the toolbar (the page-font and language menus). */
  toolbarStart?: ReactNode;
  toolbarEnd?: ReactNode;
  /** The slash-menu preference (default on). */
  slashMenu?: boolean;
  /** Whether the toolbar is shown at first (the user can hide it). Default true. */
  toolbarShown?: boolean;
  onToolbarShownChange?: (shown: boolean) => void;
}

export interface SurfaceHandle {
  focus(): void;
  getBody(): string;
  /** The text the surface holds now, written at once when a change waits to be handed over;
   *  null while no body is loaded (before the first one, or after a load cut short). */
  takeBody(): string | null;
  getCursor(): number;
  setCursor(pos: number): void;
  openFind(replace?: boolean): void;
  readonly editor: Editor | null;
  /** The number of pieces the last body was loaded in. */
  readonly loadedPieces: number;
}

export const Surface = forwardRef<SurfaceHandle, SurfaceProps>(function Surface(props, ref) {
  const { body, editable, fontStack, wrap } = props;
  const callbacks = useRef(props);
  callbacks.current = props;
  const lastOut = useRef<string | null>(null);
  const loadedInto = useRef<Editor | null>(null);
  const pieces = useRef(0);
  const produced = useRef<string[]>([]);
  const loading = useRef(false);
  const pending = useRef(false);
  const pendingSince = useRef(0);
  const outTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  // whether the label is up; the share it shows goes to the label alone
  const [loadingShown, setLoadingShown] = useState(false);
  const progress = useMemo(progressSource, []);
  const assetsDirFound = useAssetsDir(props.assetsDir);

  const ctx = useRef<ContextRef["current"]>(defaultContext());
  ctx.current = {
    saveAsset: props.saveAsset,
    onError: (m) => callbacks.current.onError?.(m),
    onOpenPage: (id) => callbacks.current.onOpenPage?.(id),
    openExternal,
    pageId: props.pageId ?? null,
    slashMenu: props.slashMenu ?? true,
    assetsDir: props.assetsDir ?? assetsDirFound,
  };
  const [find, setFind] = useState<{ replace: boolean; token: number } | null>(null);
  const [toolbarShown, setToolbarShown] = useState(props.toolbarShown ?? true);
  const menuKey = useRef<(e: KeyboardEvent) => boolean>(() => false);
  const hooks = useRef<SurfaceHooks>({
    ctx,
    openFind: (replace) => setFind((f) => ({ replace, token: (f?.token ?? 0) + 1 })),
    editLink: () => editorRef.current && void promptLink(editorRef.current),
    menuKey: (e) => menuKey.current(e),
  });
  const editorRef = useRef<Editor | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);

  const extensions = useMemo(() => surfaceExtensions(hooks.current), []);
  const editor = useEditor({
    extensions,
    editable: false,
    // the base rules come with the surface (editorBase.css), without one that restyles the whole page
    injectCSS: false,
    shouldRerenderOnTransaction: false,
    editorProps: {
      attributes: { class: "markdown-body quillnest-prose", spellcheck: "true" },
    },
    onUpdate: () => scheduleOut(),
  });
  editorRef.current = editor;

  const flushOut = (): string => {
    if (!editor || editor.isDestroyed) return lastOut.current ?? "";
    pending.current = false;
    const text = writeBody(editor);
    if (text !== lastOut.current) {
      lastOut.current = text;
      produced.current.push(text);
      if (produced.current.length > RECENT_OUTPUTS) produced.current.shift();
      callbacks.current.onBodyChange(text);
    }
    return text;
  };
  const flushRef = useRef(flushOut);
  flushRef.current = flushOut;

  // A long page's text is written when the typing pauses (and at least once a second while it goes
  // on): writing it is work that a keystroke should never wait behind.
  function scheduleOut() {
    if (loading.current) return;
    const current = editorRef.current;
    if (current && !current.isDestroyed && current.state.doc.content.size <= OUT_AT_ONCE_SIZE) {
      if (outTimer.current) clearTimeout(outTimer.current);
      outTimer.current = null;
      flushRef.current();
      return;
    }
    const now = performance.now();
    if (!pending.current) {
      pending.current = true;
      pendingSince.current = now;
    }
    if (outTimer.current) clearTimeout(outTimer.current);
    const wait = Math.max(0, Math.min(OUT_PAUSE_MS, pendingSince.current + OUT_MAX_WAIT_MS - now));
    outTimer.current = setTimeout(() => {
      outTimer.current = null;
      if (pending.current) flushRef.current();
    }, wait);
  }

  // body in
  useEffect(() => {
    if (!editor || editor.isDestroyed) return;
    // an echo of text the surface produced (possibly overtaken by newer typing) is no new body
    if (loadedInto.current === editor && (body === lastOut.current || produced.current.includes(body))) return;
    produced.current = [];
    lastOut.current = body;
    loadedInto.current = editor;
    pending.current = false;
    loading.current = true;
    // the page is read-only until the last piece is in place (see loadGuard); its editability is
    // set while it holds only the first piece, when switching it costs nothing
    const stop = loadBody(editor, body, {
      onProgress: (p) => {
        progress.set(p);
        setLoadingShown(true);
      },
      onDone: (n) => {
        pieces.current = n;
        loading.current = false;
        setLoadingShown(false);
        applyEditable(editor, callbacks.current.editable);
        callbacks.current.onReady?.();
      },
    });
    if (loading.current) applyEditable(editor, callbacks.current.editable);
    return () => {
      stop();
      if (loading.current) {
        // a load cut short by a new body or by leaving the page
        loading.current = false;
        lastOut.current = null;
      }
    };
  }, [editor, body, progress]);

  useEffect(() => {
    if (editor) applyEditable(editor, editable);
  }, [editor, editable]);

  useEffect(() => () => void (pending.current && flushRef.current()), []);

  useImperativeHandle(
    ref,
    () => ({
      focus: () => editor?.commands.focus(),
      getBody: () => (pending.current ? flushRef.current() : lastOut.current ?? ""),
      takeBody: () => (pending.current ? flushRef.current() : lastOut.current),
      getCursor: () => editor?.state.selection.head ?? 0,
      setCursor: (pos: number) => {
        if (!editor) return;
        const doc = editor.state.doc;
        const p = Math.max(0, Math.min(pos, doc.content.size));
        const sel = TextSelection.between(doc.resolve(p), doc.resolve(p)) ?? Selection.atStart(doc);
        editor.view.dispatch(editor.state.tr.setSelection(sel).scrollIntoView());
      },
      openFind: (replace = false) => hooks.current.openFind(replace && !!editor?.isEditable),
      get editor() {
        return editor;
      },
      get loadedPieces() {
        return pieces.current;
      },
    }),
    [editor],
  );

  const showToolbar = (shown: boolean) => {
    setToolbarShown(shown);
    callbacks.current.onToolbarShownChange?.(shown);
  };
  const pickImage = () => fileInput.current?.click();
  const ready = editor && !loadingShown;

  return (
    <div className="qn-surface qn-editor-surface" style={fontStack ? { fontFamily: fontStack } : undefined} data-testid="surface">
      {editor && editable && toolbarShown && (
        <Toolbar editor={editor} start={props.toolbarStart} end={props.toolbarEnd} onLink={() => void promptLink(editor)}
          onPageLink={() => editor.chain().focus().insertContent("[[").run()} onImage={pickImage}
          onFind={() => hooks.current.openFind(true)} onHide={() => showToolbar(false)} />
      )}
      {editor && editable && !toolbarShown && (
        <button type="button" className="qn-toolbar-show" title="Show toolbar" aria-label="Show toolbar" onClick={() => showToolbar(true)}>⌄</button>
      )}
      {editor && find && (
        <FindBar editor={editor} replace={find.replace} focusToken={find.token} onClose={() => setFind(null)} />
      )}
      <div className={`qn-surface-scroll ${wrap ? "wrap-on" : "wrap-off"}`}>
        <EditorContent editor={editor} className="qn-surface-page" />
      </div>
      {editor && (
        <CaretMenus editor={editor} keyHandler={menuKey} pageId={props.pageId ?? null}
          actions={{ insertVariable: () => void promptInsertVariable(editor), pickImage }} />
      )}
      {ready && <WordCount editor={editor} />}
      <input ref={fileInput} type="file" accept="image/*" hidden data-testid="surface-image-input"
        onChange={(e) => {
          const file = e.target.files?.[0];
          e.target.value = "";
          if (file && editor) void insertPicture(editor, ctx, file);
        }} />
      {loadingShown && <LoadingLabel source={progress} />}
    </div>
  );
});
