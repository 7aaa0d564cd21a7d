// Home: the start view of every window. Lists pages and notebooks as cards, searches them,
// groups them by subject or tag, switches between the pages view (Quillnest) and the
// notebooks view (Quillnotebook), and starts creating, opening, favouriting and deleting.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { useVirtualizer } from "@tanstack/react-virtual";
import {
  deleteNote,
  errorText,
  getHomeFolders,
  getHomeSubject,
  getHomeTag,
  getHomeView,
  isNotebook,
  listNotesShared,
  parseSearchQuery,
  primaryModifier,
  saveNotebook,
  searchNotes,
  setFavorite,
  setHomeFolders,
  setHomeSubject,
  setHomeTag,
  setHomeView,
  withShortcut,
  type NoteSummary,
} from "../api";
import { askConfirm } from "../shell/dialogs";
import { HomeBackground } from "./HomeBackground";
import { NoteCard, type CardActions } from "./NoteCard";
import { NotebookDialog } from "./NotebookDialog";
import { baseList, deleteManyRequest, deleteOneRequest, groupsOf, indexLibrary, nextGrouping, plural, totalsOf, visibleList, type Grouping } from "./derive";
import { BackIcon, CloseIcon, GridIcon, PlusIcon, RefreshIcon, SearchIcon, StarIcon, SubjectIcon, TagIcon, TrashIcon } from "./icons";
import { MenuItem } from "./MenuItem";

export interface HomeProps {
  onOpenNote: (id: string, folderId: string | null) => void;
  onOpenFolder: (id: string) => void;
  onNewNote: () => void;
  onNewFolder: () => void;
  notesRefreshToken: number;
}

const SEARCH_DELAY_MS = 200;
const ROW_HEIGHT = 144;
const ROW_GAP = 12;

/** Where the list stood when a card was opened; survives Home being rebuilt. */
let remembered: { offset: number; id: string; updatedAt: string } | null = null;

function useWindowSize() {
  const read = () => ({
    width: window.innerWidth,
    wide: window.innerWidth > (window.screen?.availWidth ?? window.innerWidth) / 2 + 40,
  });
  const [size, setSize] = useState(read);
  useEffect(() => {
    const onResize = () => setSize(read());
    window.addEventListener("resize", onResize);
    return () => window.removeEventListener("resize", onResize);
  }, []);
  return size;
}

function isTextTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  if (target instanceof HTMLTextAreaElement) return true;
  if (target instanceof HTMLInputElement) {
    return !["button", "checkbox", "radio", "range", "color", "file", "submit", "reset"].includes(target.type);
  }
  return false;
}

const GROUPING_TEXT: Record<string, { tooltip: string; label: string }> = {
  "pages:notes": { tooltip: "Browse pages by subject (folders)", label: "Browse by subject" },
  "pages:subjects": { tooltip: "Browse pages by tag", label: "Browse by tag" },
  "pages:tags": { tooltip: "Show all pages in one grid", label: "Show all pages" },
  "notebooks:notes": { tooltip: "Browse notebooks by subject", label: "Browse by subject" },
  "notebooks:subjects": { tooltip: "Show all notebooks", label: "Show all notebooks" },
};

export function Home({ onOpenNote, onOpenFolder, onNewNote, onNewFolder, notesRefreshToken }: HomeProps) {
  const [query, setQuery] = useState("");
  // The moment of the last change of the query: the search waits 200 ms from then, not from
  // the moment the change has been drawn.
  const queryChangedAt = useRef(0);
  const changeQuery = useCallback((next: string | ((current: string) => string)) => {
    queryChangedAt.current = performance.now();
    setQuery(next);
  }, []);
  const [all, setAll] = useState<readonly NoteSummary[]>([]);
  const [results, setResults] = useState<readonly NoteSummary[]>([]);
  const [searched, setSearched] = useState(false);
  const [loaded, setLoaded] = useState(false);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(true);
  const [notebooksView, setNotebooksView] = useState(getHomeFolders);
  const [storedMode, setStoredMode] = useState<Grouping>(getHomeView);
  const [openSubject, setOpenSubject] = useState<string | null>(getHomeSubject);
  const [openTag, setOpenTag] = useState<string | null>(getHomeTag);
  const [selection, setSelection] = useState<Set<string>>(() => new Set());
  const [menuFor, setMenuFor] = useState<string | null>(null);
  const [contextAt, setContextAt] = useState<{ x: number; y: number } | null>(null);
  const [editing, setEditing] = useState<NoteSummary | null>(null);
  const { width, wide } = useWindowSize();

  const searchBox = useRef<HTMLInputElement>(null);
  const scroller = useRef<HTMLDivElement>(null);
  const queryRef = useRef(query);
  queryRef.current = query;
  const loadSerial = useRef(0);

  const mode: Grouping = notebooksView && storedMode === "tags" ? "notes" : storedMode;

  // ---- Loading ------------------------------------------------------------------------
  const load = useCallback(async (text: string) => {
    const serial = ++loadSerial.current;
    const parsed = parseSearchQuery(text);
    setError("");
    setBusy(true);
    try {
      const searching = parsed.text !== "" || parsed.tags.length > 0 || parsed.subjects.length > 0;
      let everything: readonly NoteSummary[];
      let found: readonly NoteSummary[];
      if (!searching) {
        everything = await listNotesShared();
        found = everything;
      } else {
        [everything, found] = await Promise.all([listNotesShared(), searchNotes(parsed.text, parsed.tags, parsed.subjects)]);
      }
      if (serial !== loadSerial.current) return;
      // The answers go on screen at once rather than in a later task: nothing else waits for
      // the page then, and a list that is already in when Home first renders replaces
      // "Loading…" before that frame is ever drawn.
      flushSync(() => {
        setAll(everything);
        setResults(found);
        setSearched(searching);
        setLoaded(true);
        setLoading(false);
        setBusy(false);
      });
    } catch (reason) {
      if (serial === loadSerial.current) {
        setError(errorText(reason));
        setLoading(false);
        setBusy(false);
      }
    }
  }, []);
  const reload = useCallback(() => load(queryRef.current), [load]);

  // A layout effect, so that the first load starts as soon as Home is in the page rather than
  // after the "Loading…" frame has been painted.
  const firstQuery = useRef(true);
  useLayoutEffect(() => {
    if (firstQuery.current) {
      firstQuery.current = false;
      void load(query);
      return;
    }
    const waited = performance.now() - queryChangedAt.current;
    const timer = setTimeout(() => void load(query), Math.max(0, SEARCH_DELAY_MS - waited));
    return () => clearTimeout(timer);
  }, [query, load]);

  const firstToken = useRef(true);
  useEffect(() => {
    if (firstToken.current) {
      firstToken.current = false;
      return;
    }
    void reload();
  }, [notesRefreshToken, reload]);

  // ---- Derived lists --------------------------------------------------------------------
  // The index of all records is kept while the list is unchanged (a refetch with the same
  // answer yields the same array); groups and sums are computed only when they are shown.
  const index = useMemo(() => indexLibrary(all), [all]);
  const base = useMemo(() => baseList(index, results, notebooksView, searched), [index, results, notebooksView, searched]);
  const visible = useMemo(
    () => visibleList(base, mode, mode === "subjects" ? openSubject : null, mode === "tags" ? openTag : null),
    [base, mode, openSubject, openTag],
  );
  const selectedVisible = useMemo(() => (selection.size === 0 ? [] : visible.filter((r) => selection.has(r.id))), [visible, selection]);
  const parsed = useMemo(() => parseSearchQuery(query), [query]);
  const groupOpen = (mode === "subjects" && openSubject !== null) || (mode === "tags" && openTag !== null);
  const showingGroups = (mode === "subjects" || mode === "tags") && !groupOpen;
  const groups = useMemo(() => (showingGroups ? groupsOf(base, index.pageCounts, mode) : []), [showingGroups, mode, base, index]);
  const baseTotals = useMemo(() => totalsOf(base, index.pageCounts), [base, index]);
  const visibleWeight = useMemo(() => (groupOpen ? totalsOf(visible, index.pageCounts).pages : 0), [groupOpen, visible, index]);

  // ---- Grouping, view and groups ------------------------------------------------------
  const cycleGrouping = useCallback(() => {
    const next = nextGrouping(mode, notebooksView);
    setStoredMode(next);
    setHomeView(next);
    setOpenSubject(null);
    setOpenTag(null);
    setHomeSubject(null);
    setHomeTag(null);
  }, [mode, notebooksView]);
  const toggleView = useCallback(() => {
    setNotebooksView((v) => {
      setHomeFolders(!v);
      return !v;
    });
  }, []);
  const openGroup = (key: string) => {
    if (mode === "subjects") {
      setOpenSubject(key);
      setHomeSubject(key);
    } else {
      setOpenTag(key);
      setHomeTag(key);
    }
    if (scroller.current) scroller.current.scrollTop = 0;
  };
  const leaveGroup = useCallback(() => {
    if (mode === "subjects") {
      setOpenSubject(null);
      setHomeSubject(null);
    } else {
      setOpenTag(null);
      setHomeTag(null);
    }
  }, [mode]);

  // ---- Opening cards ----------------------------------------------------------------------
  const openCard = (item: NoteSummary) => {
    remembered = { offset: scroller.current?.scrollTop ?? 0, id: item.id, updatedAt: item.updatedAt };
    if (isNotebook(item)) onOpenFolder(item.id);
    else onOpenNote(item.id, item.folder && index.notebooks.has(item.folder) ? item.folder : null);
  };

  // ---- Favourites and deletion -------------------------------------------------------
  const toggleFavorite = async (item: NoteSummary) => {
    setMenuFor(null);
    try {
      await setFavorite(item.id, !item.favorite);
      await reload();
    } catch (reason) {
      setError(errorText(reason));
    }
  };
  const favoriteSelected = async () => {
    setContextAt(null);
    const target = !selectedVisible.every((r) => r.favorite);
    try {
      for (const item of selectedVisible) if (!!item.favorite !== target) await setFavorite(item.id, target);
      await reload();
    } catch (reason) {
      setError(errorText(reason));
    }
  };
  const deleteOne = async (item: NoteSummary) => {
    setMenuFor(null);
    const confirmed = await askConfirm(deleteOneRequest(item, index.pageCounts.get(item.id) ?? 0));
    if (!confirmed) return;
    try {
      await deleteNote(item.id);
      await reload();
    } catch (reason) {
      setError(errorText(reason));
    }
  };
  const deleteSelected = async () => {
    setContextAt(null);
    const items = selectedVisible;
    if (items.length === 1) {
      await deleteOne(items[0]);
      setSelection(new Set());
      return;
    }
    const pages = items.reduce((sum, r) => sum + (isNotebook(r) ? index.pageCounts.get(r.id) ?? 0 : 0), 0);
    const confirmed = await askConfirm(deleteManyRequest(items.length, pages));
    if (!confirmed) return;
    for (const item of items) {
      try {
        await deleteNote(item.id);
      } catch (reason) {
        setError(errorText(reason));
        break;
      }
    }
    setSelection(new Set());
    await reload();
  };

  // One stable set of card actions, reaching the current handlers, so that cards whose own
  // props are unchanged do not render again.
  const handlers = useRef({ openCard, toggleFavorite, deleteOne, setEditing });
  handlers.current = { openCard, toggleFavorite, deleteOne, setEditing };
  const cardActions = useMemo<CardActions>(
    () => ({
      open: (item) => handlers.current.openCard(item),
      toggleSelect: (item) =>
        setSelection((s) => {
          const next = new Set(s);
          if (next.has(item.id)) next.delete(item.id);
          else next.add(item.id);
          return next;
        }),
      contextMenu: (item, x, y) => {
        setMenuFor(null);
        setSelection((s) => (s.has(item.id) ? s : new Set([item.id])));
        setContextAt({ x: Math.min(x, window.innerWidth - 200), y: Math.min(y, window.innerHeight - 140) });
      },
      toggleMenu: (item) => setMenuFor((m) => (m === item.id ? null : item.id)),
      favorite: (item) => void handlers.current.toggleFavorite(item),
      edit: (item) => {
        setMenuFor(null);
        handlers.current.setEditing(item);
      },
      delete: (item) => void handlers.current.deleteOne(item),
    }),
    [],
  );

  // ---- Keys ----------------------------------------------------------------------------
  const state = useRef({ contextAt, selection, menuFor, mode, openSubject, openTag, query, editing });
  state.current = { contextAt, selection, menuFor, mode, openSubject, openTag, query, editing };
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const s = state.current;
      if (s.editing) return;
      const primary = primaryModifier(event);
      if (primary && !event.altKey && event.shiftKey && event.key.toLowerCase() === "f") {
        event.preventDefault();
        cycleGrouping();
        return;
      }
      if (primary && !event.altKey && event.shiftKey && event.key.toLowerCase() === "d") {
        event.preventDefault();
        toggleView();
        return;
      }
      if (event.key === "Escape") {
        if (s.contextAt) return setContextAt(null);
        if (s.menuFor) return setMenuFor(null);
        if (s.selection.size > 0) return setSelection(new Set());
        if (s.mode === "subjects" && s.openSubject !== null) return leaveGroup();
        if (s.mode === "tags" && s.openTag !== null) return leaveGroup();
        if (s.query !== "") changeQuery("");
        return;
      }
      if (event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey && !isTextTarget(event.target)) {
        event.preventDefault();
        changeQuery((q) => q + event.key);
        searchBox.current?.focus();
      }
    };
    const onClick = () => {
      setMenuFor(null);
      setContextAt(null);
    };
    window.addEventListener("keydown", onKey);
    window.addEventListener("click", onClick);
    return () => {
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("click", onClick);
    };
  }, [cycleGrouping, toggleView, leaveGroup, changeQuery]);

  // The context menu shows only while the selection holds a visible item.
  useEffect(() => {
    if (contextAt && selectedVisible.length === 0) setContextAt(null);
  }, [contextAt, selectedVisible.length]);

  // ---- Card grid (only the rows on screen are rendered) ----------------------------------
  const columns = width >= 1024 ? 3 : width >= 640 ? 2 : 1;
  const rows = Math.ceil(visible.length / columns);
  const virtualizer = useVirtualizer({
    count: showingGroups ? 0 : rows,
    getScrollElement: () => scroller.current,
    // A row of cards whose texts take no more room than their least height (8.5 rem and the
    // notebook tab's 0.5 rem): the rows of a usual list are measured at exactly this, so the
    // first cards need no second pass to move them into place.
    estimateSize: () => ROW_HEIGHT,
    overscan: 4,
    gap: ROW_GAP,
  });

  const restored = useRef(false);
  useLayoutEffect(() => {
    if (restored.current || !loaded || !scroller.current) return;
    restored.current = true;
    const entry = remembered;
    remembered = null;
    if (!entry) return;
    const el = scroller.current;
    el.scrollTop = entry.offset;
    const index = visible.findIndex((r) => r.id === entry.id);
    if (index < 0 || showingGroups) return;
    const row = Math.floor(index / columns);
    const item = visible[index];
    const measured = virtualizer.measurementsCache[row] ?? { start: row * (ROW_HEIGHT + ROW_GAP), size: ROW_HEIGHT };
    const top = el.scrollTop;
    const fullyVisible = measured.start >= top && measured.start + measured.size <= top + el.clientHeight;
    if (item.updatedAt !== entry.updatedAt || !fullyVisible) {
      el.scrollTop = Math.max(0, measured.start + measured.size / 2 - el.clientHeight / 2);
    }
  }, [loaded, visible, columns, showingGroups, virtualizer]);

  // ---- Rendering ------------------------------------------------------------------------
  const groupKey = mode === "subjects" ? openSubject : openTag;
  const groupName = (key: string) => (key === "" ? (mode === "subjects" ? "No subject" : "No tags") : key);
  const emptyText = query.trim()
    ? notebooksView
      ? "No notebooks match your search."
      : "No notes match your search."
    : notebooksView
      ? "No notebooks yet — create your first one (Ctrl+N)."
      : "No notes yet — create your first one.";
  const grouping = GROUPING_TEXT[`${notebooksView ? "notebooks" : "pages"}:${mode}`];
  const pageSum = baseTotals.pages;
  const baseNotebooks = baseTotals.notebooks;
  const nextIcon = nextGrouping(mode, notebooksView);

  let listContent: React.ReactNode;
  if (error) {
    listContent = (
      <div role="alert" className="rounded-xl border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700 dark:border-red-900 dark:bg-red-950/60 dark:text-red-300">
        {error}
      </div>
    );
  } else if (loading && !loaded) {
    listContent = <p className="py-16 text-center text-sm text-slate-500 dark:text-slate-400">Loading…</p>;
  } else if (showingGroups) {
    listContent =
      groups.length === 0 ? (
        <EmptyText text={emptyText} />
      ) : (
        <div className={`grid gap-3 ${width >= 1024 ? "grid-cols-4" : width >= 640 ? "grid-cols-3" : "grid-cols-2"}`}>
          {groups.map((g) => {
            const name = groupName(g.key);
            const tooltip = `Open the ${plural(g.count, "page")} ${mode === "subjects" ? "in" : "tagged"} "${name}"`;
            const Icon = mode === "subjects" ? SubjectIcon : TagIcon;
            return (
              <button
                key={g.key}
                type="button"
                title={tooltip}
                onClick={() => openGroup(g.key)}
                className="qn-surface group flex flex-col items-start gap-2 rounded-2xl border p-4 text-left shadow-sm transition hover:-translate-y-0.5 hover:shadow-md focus-visible:ring-2 focus-visible:ring-blue-400 focus-visible:outline-none"
              >
                <Icon
                  className={`h-6 w-6 ${
                    g.key === "" ? "text-slate-300 dark:text-slate-600" : mode === "subjects" ? "text-emerald-500" : "text-indigo-500"
                  }`}
                />
                <span className={`line-clamp-2 font-semibold ${g.key === "" ? "text-slate-500 dark:text-slate-400" : "text-slate-800 dark:text-slate-100"}`}>
                  {name}
                </span>
                <span className="text-xs text-slate-500 dark:text-slate-400">{plural(g.count, "page")}</span>
              </button>
            );
          })}
        </div>
      );
  } else {
    const header = groupOpen && groupKey !== null && (
      <div className="mb-3 flex items-center gap-2">
        <button
          type="button"
          title={`Back to ${mode === "subjects" ? "subject" : "tag"}s (Esc)`}
          aria-label={`Back to ${mode === "subjects" ? "subject" : "tag"}s`}
          onClick={leaveGroup}
          className="qn-surface rounded-lg border p-1.5 text-slate-600 hover:text-slate-900 dark:text-slate-300 dark:hover:text-white"
        >
          <BackIcon className="h-4 w-4" />
        </button>
        {mode === "subjects" ? <SubjectIcon className="h-5 w-5 text-emerald-500" /> : <TagIcon className="h-5 w-5 text-indigo-500" />}
        <h2 className="font-semibold text-slate-800 dark:text-slate-100" data-testid="group-title">
          {groupName(groupKey)}
        </h2>
        {visibleWeight > 0 && <span className="text-sm text-slate-500 dark:text-slate-400">{plural(visibleWeight, "page")}</span>}
      </div>
    );
    if (visible.length === 0) {
      listContent = (
        <>
          {header}
          <EmptyText
            text={
              mode === "subjects" && groupOpen ? "No pages in this subject anymore." : mode === "tags" && groupOpen ? "No pages with this tag anymore." : emptyText
            }
          />
        </>
      );
    } else {
      listContent = (
        <>
          {header}
          <div style={{ height: virtualizer.getTotalSize(), position: "relative" }} data-testid="card-grid">
            {virtualizer.getVirtualItems().map((row) => {
              const items = visible.slice(row.index * columns, row.index * columns + columns);
              const hasMenu = items.some((r) => r.id === menuFor);
              return (
                <div
                  key={row.key}
                  data-index={row.index}
                  ref={virtualizer.measureElement}
                  className="absolute top-0 left-0 grid w-full gap-3"
                  style={{
                    transform: `translateY(${row.start}px)`,
                    gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`,
                    zIndex: hasMenu ? 10 : undefined,
                  }}
                >
                  {items.map((item, column) => (
                    <NoteCard
                      key={slotKey(column, item)}
                      item={item}
                      notebook={item.folder ? index.notebooks.get(item.folder) : undefined}
                      pageCount={index.pageCounts.get(item.id) ?? 0}
                      selected={selection.has(item.id)}
                      menuOpen={menuFor === item.id}
                      actions={cardActions}
                    />
                  ))}
                </div>
              );
            })}
          </div>
        </>
      );
    }
  }

  const header = (
    <header className="flex items-center justify-between gap-3 pt-5 pb-4">
      <div className="flex min-w-0 items-center gap-2">
        <img src="img/QuillNest.svg" alt="" className="h-9 w-9 dark:hidden" />
        <img src="img/QuillNest-dark.svg" alt="" className="hidden h-9 w-9 dark:block" />
        <button
          type="button"
          onClick={toggleView}
          title={withShortcut("foldersView", notebooksView ? "Switch to Quillnest (pages)" : "Switch to Quillnotebook (notebooks)")}
          className="grid rounded-lg px-1.5 py-0.5 text-left text-2xl font-bold tracking-tight text-slate-900 hover:bg-slate-200/60 dark:text-white dark:hover:bg-slate-800/70"
          data-testid="home-title"
        >
          <span className={`col-start-1 row-start-1 ${notebooksView ? "invisible" : ""}`} aria-hidden={notebooksView}>
            Quill<span className="text-blue-600 dark:text-blue-400">nest</span>
          </span>
          <span className={`col-start-1 row-start-1 ${notebooksView ? "" : "invisible"}`} aria-hidden={!notebooksView}>
            Quill<span className="text-violet-600 dark:text-violet-400">notebook</span>
          </span>
        </button>
        <button
          type="button"
          onClick={cycleGrouping}
          title={withShortcut("subjectsView", grouping.tooltip)}
          aria-label={grouping.label}
          aria-pressed={mode !== "notes"}
          className={`rounded-lg border p-2 transition ${
            mode !== "notes"
              ? "border-blue-300 bg-blue-50 text-blue-700 dark:border-blue-700 dark:bg-blue-950/50 dark:text-blue-300"
              : "qn-surface text-slate-500 hover:text-slate-800 dark:text-slate-400 dark:hover:text-slate-100"
          }`}
          data-testid="grouping-button"
        >
          {nextIcon === "subjects" ? <SubjectIcon className="h-4 w-4" /> : nextIcon === "tags" ? <TagIcon className="h-4 w-4" /> : <GridIcon className="h-4 w-4" />}
        </button>
      </div>
      <div className="flex items-center gap-2">
        <button
          type="button"
          onClick={notebooksView ? onNewFolder : onNewNote}
          title={notebooksView ? withShortcut("newFolder", "New notebook") : withShortcut("newNote", "New note")}
          className={`flex items-center gap-1.5 rounded-xl px-3.5 py-2 text-sm font-semibold text-white shadow-sm transition ${
            notebooksView ? "bg-violet-600 hover:bg-violet-700" : "bg-blue-600 hover:bg-blue-700"
          }`}
        >
          <PlusIcon className="h-4 w-4" />
          {notebooksView ? "New NB" : "New note"}
        </button>
      </div>
    </header>
  );

  return (
    <div className="relative h-full overflow-hidden bg-slate-50 dark:bg-slate-950">
      <HomeBackground />
      <div className="home-fade relative mx-auto flex h-full max-w-[64rem] flex-col px-4 sm:px-6">
        {header}
        <div className="flex items-center gap-2">
          <label className="qn-surface flex flex-1 items-center gap-2 rounded-xl border px-3 shadow-sm focus-within:border-blue-400 focus-within:ring-2 focus-within:ring-blue-200 dark:focus-within:ring-blue-900">
            <SearchIcon className="h-4 w-4 shrink-0 text-slate-400" />
            <input
              ref={searchBox}
              value={query}
              onChange={(event) => changeQuery(event.target.value)}
              placeholder="Search…  text, then #tag and $subject filters (any order, partial OK)"
              aria-label="Search"
              spellCheck={false}
              className="min-w-0 flex-1 bg-transparent py-2.5 text-sm text-slate-900 outline-none placeholder:text-slate-400 dark:text-slate-100"
            />
            {query && (
              <button type="button" aria-label="Clear search" title={withShortcut("clearSearch", "Clear search")} onClick={() => changeQuery("")} className="rounded p-0.5 text-slate-400 hover:text-slate-700 dark:hover:text-slate-200">
                <CloseIcon className="h-3.5 w-3.5" />
              </button>
            )}
          </label>
          <button
            type="button"
            title="Refresh"
            aria-label="Refresh"
            onClick={() => void reload()}
            className="qn-surface rounded-xl border p-2.5 text-slate-500 shadow-sm hover:text-slate-800 dark:text-slate-400 dark:hover:text-slate-100"
          >
            <RefreshIcon className="h-4 w-4" />
          </button>
        </div>
        {(parsed.text || parsed.tags.length > 0 || parsed.subjects.length > 0) && (
          <div className="mt-2 flex flex-wrap items-center gap-1.5 text-xs" data-testid="query-chips">
            {parsed.text && <span className="rounded-full bg-slate-200/80 px-2 py-0.5 text-slate-700 dark:bg-slate-800 dark:text-slate-300">matches “{parsed.text}”</span>}
            {parsed.subjects.map((s, i) => (
              <span key={`s${i}`} className="rounded-full bg-emerald-100 px-2 py-0.5 font-medium text-emerald-800 dark:bg-emerald-950 dark:text-emerald-300">
                ${s}
              </span>
            ))}
            {parsed.tags.map((t, i) => (
              <span key={`t${i}`} className="rounded-full bg-indigo-100 px-2 py-0.5 font-medium text-indigo-800 dark:bg-indigo-950 dark:text-indigo-300">
                #{t}
              </span>
            ))}
          </div>
        )}
        <div ref={scroller} className="mt-4 min-h-0 flex-1 overflow-y-auto pb-24" data-testid="home-list" aria-busy={busy}>
          {listContent}
        </div>
        {wide && loaded && (
          <div className="qn-surface pointer-events-none absolute right-4 bottom-4 flex items-center gap-2 rounded-full border px-3 py-1 text-xs text-slate-600 shadow-sm sm:right-6 dark:text-slate-300" data-testid="status-pill">
            <span>
              {pageSum !== index.allPages && `${pageSum} of `}
              {index.allPages} {index.allPages === 1 ? "page" : "pages"}
            </span>
            <span className="h-3 w-px bg-slate-300 dark:bg-slate-600" />
            <span>
              {baseNotebooks !== index.allNotebooks && `${baseNotebooks} of `}
              {index.allNotebooks} {index.allNotebooks === 1 ? "notebook" : "notebooks"}
            </span>
          </div>
        )}
      </div>

      {selection.size > 0 && (
        <div className="fixed bottom-5 left-1/2 z-20 flex -translate-x-1/2 items-center gap-3 rounded-full bg-slate-900 py-1.5 pr-1.5 pl-4 text-sm text-white shadow-xl dark:bg-slate-800" data-testid="selection-bar">
          <span>
            {selection.size} selected <span className="text-slate-400">· right-click for actions</span>
          </span>
          <button
            type="button"
            title="Clear selection (Esc)"
            aria-label="Clear selection"
            onClick={(event) => {
              event.stopPropagation();
              setSelection(new Set());
            }}
            className="rounded-full p-1.5 text-slate-300 hover:bg-white/10 hover:text-white"
          >
            <CloseIcon className="h-3.5 w-3.5" />
          </button>
        </div>
      )}

      {contextAt && selectedVisible.length > 0 && (
        <div
          role="menu"
          className="fixed z-50 w-48 overflow-hidden rounded-xl border border-slate-200 bg-white py-1 text-sm shadow-xl dark:border-slate-700 dark:bg-slate-900"
          style={{ left: contextAt.x, top: contextAt.y }}
          onClick={(event) => event.stopPropagation()}
          onContextMenu={(event) => {
            event.preventDefault();
            event.stopPropagation();
          }}
          data-testid="context-menu"
        >
          <div className="truncate border-b border-slate-100 px-3 py-1.5 text-xs font-semibold text-slate-500 dark:border-slate-800 dark:text-slate-400">
            {selectedVisible.length > 1 ? `${selectedVisible.length} selected` : selectedVisible[0].title || "Untitled"}
          </div>
          <MenuItem onClick={() => void favoriteSelected()} icon={<StarIcon className="h-4 w-4 text-amber-500" />}>
            {selectedVisible.every((r) => r.favorite) ? "Unfavorite" : "Favorite"}
          </MenuItem>
          <MenuItem danger onClick={() => void deleteSelected()} icon={<TrashIcon className="h-4 w-4" />}>
            {selectedVisible.length > 1 ? `Delete ${selectedVisible.length}` : "Delete"}
          </MenuItem>
        </div>
      )}

      {editing && (
        <NotebookDialog
          mode="edit"
          initialTitle={editing.title}
          initialSubject={editing.subject ?? ""}
          onClose={() => setEditing(null)}
          onSubmit={async (title, subject) => {
            await saveNotebook(editing.id, title, subject, !!editing.favorite);
            setEditing(null);
            await reload();
          }}
        />
      )}
    </div>
  );
}

/**
 * The key of a card's place in its row. A place keeps its elements while it shows another
 * record of the same kind (a new search then rewrites texts instead of building every card
 * again); a page taking the place of a notebook, or the reverse, is built afresh, so its
 * colours switch at once rather than through the card's hover transition.
 */
function slotKey(column: number, item: NoteSummary): string {
  return `${column}${isNotebook(item) ? "n" : "p"}`;
}

function EmptyText({ text }: { text: string }) {
  return (
    <div className="flex flex-col items-center gap-3 py-20 text-center" data-testid="empty-text">
      <img src="img/QuillNest.svg" alt="" className="h-12 w-12 opacity-40 grayscale dark:hidden" />
      <img src="img/QuillNest-dark.svg" alt="" className="hidden h-12 w-12 opacity-40 grayscale dark:block" />
      <p className="text-sm text-slate-500 dark:text-slate-400">{text}</p>
    </div>
  );
}
