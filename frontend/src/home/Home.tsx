// Home: the start view of every window. Lists pages and notebooks as cards, searches them,
// groups them by subject or tag, switches between the pages view (Quillnest) and the
// notebooks view (Quillnotebook), and starts creating, opening, favouriting and deleting.
// Its state lives in small hooks (search, grouping, selection, actions, keys); this component
// puts their parts on screen.
import { useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { isNotebook, parseSearchQuery, saveNotebook, type NoteSummary } from "../api";
import { HomeBackground } from "./HomeBackground";
import { CardGrid, columnsFor, rememberPlace } from "./CardGrid";
import { baseList, groupsOf, indexLibrary, totalsOf, visibleList } from "./derive";
import { GroupGrid, GroupHeader } from "./GroupGrid";
import { HomeHeader } from "./HomeHeader";
import { NotebookDialog } from "./NotebookDialog";
import { SearchBar } from "./SearchBar";
import { SelectionBar, SelectionMenu } from "./SelectionMenu";
import { StatusPill } from "./StatusPill";
import { useHomeActions } from "./useHomeActions";
import { useHomeGrouping } from "./useHomeGrouping";
import { useHomeKeys } from "./useHomeKeys";
import { useHomeSearch } from "./useHomeSearch";
import { useHomeSelection } from "./useHomeSelection";

export interface HomeProps {
  onOpenNote: (id: string, folderId: string | null) => void;
  onOpenFolder: (id: string) => void;
  onNewNote: () => void;
  onNewFolder: () => void;
  notesRefreshToken: number;
  /** Buttons of other features for Home's title row (shown before New). */
  headerActions?: ReactNode;
  /** Entries of other features for the selection's context menu. */
  selectionMenuItems?: (items: readonly NoteSummary[], close: () => void) => ReactNode;
  /** Entries of other features in a card's menu. */
  cardMenuItems?: (item: NoteSummary, close: () => void) => ReactNode;
  /** True while a window-wide dialog (Settings) owns the keys. */
  keysSuspended?: boolean;
}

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

export function Home({ onOpenNote, onOpenFolder, onNewNote, onNewFolder, notesRefreshToken, headerActions, selectionMenuItems, cardMenuItems, keysSuspended }: HomeProps) {
  const search = useHomeSearch(notesRefreshToken);
  const grouping = useHomeGrouping();
  const select = useHomeSelection();
  const [editing, setEditing] = useState<NoteSummary | null>(null);
  const { width, wide } = useWindowSize();
  const searchBox = useRef<HTMLInputElement>(null);
  const scroller = useRef<HTMLDivElement>(null);
  const { query, all, results, searched, loaded, loading, error, busy } = search;
  const { mode, notebooksView, openSubject, openTag, groupOpen, showingGroups, groupKey } = grouping;

  // ---- Derived lists --------------------------------------------------------------------
  // The index of all records is kept while the list is unchanged (a refetch with the same
  // answer yields the same array); groups and sums are computed only when they are shown.
  const index = useMemo(() => indexLibrary(all), [all]);
  const base = useMemo(() => baseList(index, results, notebooksView, searched), [index, results, notebooksView, searched]);
  const visible = useMemo(
    () => visibleList(base, mode, mode === "subjects" ? openSubject : null, mode === "tags" ? openTag : null),
    [base, mode, openSubject, openTag],
  );
  const { selection, contextAt, setContextAt } = select;
  const selectedVisible = useMemo(() => (selection.size === 0 ? [] : visible.filter((r) => selection.has(r.id))), [visible, selection]);
  const parsed = useMemo(() => parseSearchQuery(query), [query]);
  const groups = useMemo(() => (showingGroups && mode !== "notes" ? groupsOf(base, index.pageCounts, mode) : []), [showingGroups, mode, base, index]);
  const baseTotals = useMemo(() => totalsOf(base, index.pageCounts), [base, index]);
  const visibleWeight = useMemo(() => (groupOpen ? totalsOf(visible, index.pageCounts).pages : 0), [groupOpen, visible, index]);

  const openCard = (item: NoteSummary) => {
    rememberPlace(scroller.current?.scrollTop ?? 0, item);
    if (isNotebook(item)) onOpenFolder(item.id);
    else onOpenNote(item.id, item.folder && index.notebooks.has(item.folder) ? item.folder : null);
  };
  const actions = useHomeActions({
    selection: select,
    selectedVisible,
    pageCounts: index.pageCounts,
    reload: search.reload,
    setError: search.setError,
    openCard,
    editNotebook: setEditing,
  });
  useHomeKeys({ suspended: editing !== null || !!keysSuspended, grouping, selection: select, query, changeQuery: search.changeQuery, searchBox });

  const { setMenuFor } = select;
  const cardActions = useMemo(
    () => (cardMenuItems ? { ...actions.cardActions, menuExtra: (item: NoteSummary) => cardMenuItems(item, () => setMenuFor(null)) } : actions.cardActions),
    [actions.cardActions, cardMenuItems, setMenuFor],
  );

  // The context menu shows only while the selection holds a visible item.
  useEffect(() => {
    if (contextAt && selectedVisible.length === 0) setContextAt(null);
  }, [contextAt, selectedVisible.length, setContextAt]);

  const openGroup = (key: string) => {
    grouping.openGroup(key);
    if (scroller.current) scroller.current.scrollTop = 0;
  };

  // ---- Rendering ------------------------------------------------------------------------
  const emptyText = query.trim()
    ? notebooksView
      ? "No notebooks match your search."
      : "No notes match your search."
    : notebooksView
      ? "No notebooks yet — create your first one (Ctrl+N)."
      : "No notes yet — create your first one.";
  const showingCards = !error && loaded && !showingGroups;

  let listContent: ReactNode = null;
  if (error) {
    listContent = (
      <div role="alert" className="rounded-xl border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700 dark:border-red-900 dark:bg-red-950/60 dark:text-red-300">
        {error}
      </div>
    );
  } else if (loading && !loaded) {
    listContent = <p className="py-16 text-center text-sm text-slate-500 dark:text-slate-400">Loading…</p>;
  } else if (showingGroups) {
    listContent = groups.length === 0 ? <EmptyText text={emptyText} /> : <GroupGrid groups={groups} mode={mode} width={width} onOpen={openGroup} />;
  } else {
    listContent = (
      <>
        {groupOpen && groupKey !== null && <GroupHeader mode={mode} groupKey={groupKey} pages={visibleWeight} onLeave={grouping.leaveGroup} />}
        {visible.length === 0 && (
          <EmptyText
            text={mode === "subjects" && groupOpen ? "No pages in this subject anymore." : mode === "tags" && groupOpen ? "No pages with this tag anymore." : emptyText}
          />
        )}
      </>
    );
  }

  return (
    <div className="relative h-full overflow-hidden bg-slate-50 dark:bg-slate-950">
      <HomeBackground />
      <div className="home-fade relative mx-auto flex h-full max-w-[64rem] flex-col px-4 sm:px-6">
        <HomeHeader
          notebooksView={notebooksView}
          mode={mode}
          onToggleView={grouping.toggleView}
          onCycleGrouping={grouping.cycleGrouping}
          onNew={notebooksView ? onNewFolder : onNewNote}
          actions={headerActions}
        />
        <SearchBar query={query} parsed={parsed} inputRef={searchBox} onChange={search.changeQuery} onRefresh={() => void search.reload()} />
        <div ref={scroller} className="mt-4 min-h-0 flex-1 overflow-y-auto pb-24" data-testid="home-list" aria-busy={busy}>
          {listContent}
          <CardGrid
            visible={visible}
            columns={columnsFor(width)}
            active={showingCards && visible.length > 0}
            loaded={loaded}
            scroller={scroller}
            notebooks={index.notebooks}
            pageCounts={index.pageCounts}
            selection={selection}
            menuFor={select.menuFor}
            actions={cardActions}
          />
        </div>
        {wide && loaded && <StatusPill pages={baseTotals.pages} allPages={index.allPages} notebooks={baseTotals.notebooks} allNotebooks={index.allNotebooks} />}
      </div>

      {selection.size > 0 && <SelectionBar count={selection.size} onClear={select.clearSelection} />}

      {contextAt && selectedVisible.length > 0 && (
        <SelectionMenu
          at={contextAt}
          items={selectedVisible}
          onFavorite={() => void actions.favoriteSelected()}
          onDelete={() => void actions.deleteSelected()}
          extra={selectionMenuItems?.(selectedVisible, () => setContextAt(null))}
        />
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
            await search.reload();
          }}
        />
      )}
    </div>
  );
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
