// The page's sidebar: a rail of five tabs with Import and Export below them, and the open
// tab's panel. The chosen tab is kept as the page's `sidebar` view state; Ctrl+\ toggles the
// panel, reopening the last tab.
import { useCallback, useEffect, useRef, useState, type RefObject } from "react";
import { errorText } from "../../api";
import type { SurfaceHandle } from "../Surface";
import { PageImport } from "../page/PageImport";
import { DataPanel } from "./DataPanel";
import { ElementsPanel } from "./ElementsPanel";
import { storedTab, type SidebarTab } from "./gallery";
import { RAIL_ICONS } from "./icons";
import { ImagesPanel } from "./ImagesPanel";
import { MediaPanel } from "./MediaPanel";
import { chooseTab, initialRail, togglePanel } from "./rail";
import { ToolsPanel } from "./ToolsPanel";
import { useGallery } from "./useGallery";
import { useLiveEditor } from "./useLiveEditor";

const TABS: { id: SidebarTab; label: string }[] = [
  { id: "elements", label: "Elements" },
  { id: "images", label: "Images" },
  { id: "tools", label: "Tools" },
  { id: "data", label: "Data" },
  { id: "media", label: "Media" },
];

interface Props {
  stored: string;
  narrow: boolean;
  surface: RefObject<SurfaceHandle | null>;
  /** Whether the page's body is loaded (Import waits for it). */
  loaded: boolean;
  onTab(tab: SidebarTab): void;
  onExport(): void;
}

const railButton = (active: boolean) =>
  `flex w-12 flex-col items-center gap-0.5 rounded-lg px-1 py-1.5 text-[10px] leading-tight disabled:opacity-40 ${
    active ? "bg-blue-100 text-blue-700 dark:bg-blue-900/50 dark:text-blue-200" : "text-slate-500 hover:bg-slate-200/70 hover:text-slate-800 dark:text-slate-400 dark:hover:bg-slate-800 dark:hover:text-slate-100"
  }`;

export function Sidebar({ stored, narrow, surface, loaded, onTab, onExport }: Props) {
  const [rail, setRail] = useState(() => initialRail(storedTab(stored)));
  const editor = useLiveEditor(useCallback(() => surface.current?.editor ?? null, [surface]));
  const gallery = useGallery(errorText);
  const { reload } = gallery;
  const galleryShown = rail.open && (rail.tab === "images" || rail.tab === "media");

  // the page's stored tab arrives with the page (after the first render) and with every page
  // opened in this editor; a tab chosen here comes back the same way and changes nothing
  const seen = useRef(stored);
  useEffect(() => {
    if (stored === seen.current) return;
    seen.current = stored;
    const tab = storedTab(stored);
    setRail((r) => (r.tab === (tab ?? "elements") ? r : initialRail(tab)));
  }, [stored]);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.ctrlKey && !e.altKey && !e.metaKey && e.key === "\\") {
        e.preventDefault();
        setRail(togglePanel);
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  // the gallery is read again whenever the Images or Media tab opens
  useEffect(() => {
    if (galleryShown) reload();
  }, [galleryShown, rail.tab, reload]);

  const choose = (id: SidebarTab) => {
    const next = chooseTab(rail, id);
    setRail(next);
    if (next.open) onTab(id);
  };

  return (
    <div className="print-hidden flex shrink-0 border-r border-slate-200 dark:border-slate-800" data-testid="page-sidebar">
      <nav className="flex w-14 flex-col items-center gap-1 py-3" aria-label="Sidebar tabs">
        {TABS.map((t) => (
          <button key={t.id} type="button" aria-pressed={rail.open && t.id === rail.tab} title={t.label} onClick={() => choose(t.id)} className={railButton(rail.open && t.id === rail.tab)}>
            {RAIL_ICONS[t.id]}
            <span>{t.label}</span>
          </button>
        ))}
        <div className="my-1.5 h-px w-8 bg-slate-200 dark:bg-slate-800" />
        <PageImport surface={surface} disabled={!loaded || !editor} className={railButton(false)}>
          {RAIL_ICONS.import}
          <span>Import</span>
        </PageImport>
        <button type="button" data-testid="export-button" title="Export…" aria-label="Export…" onClick={onExport} className={railButton(false)}>
          {RAIL_ICONS.export}
          <span>Export</span>
        </button>
      </nav>
      {rail.open && (
        <div className={`${narrow ? "w-40" : "w-60"} overflow-y-auto border-l border-slate-200 p-3 dark:border-slate-800`} data-testid="sidebar-panel">
          {rail.tab === "elements" && <ElementsPanel editor={editor} />}
          {rail.tab === "images" && <ImagesPanel editor={editor} g={gallery} />}
          {rail.tab === "tools" && <ToolsPanel editor={editor} />}
          {rail.tab === "data" && <DataPanel editor={editor} />}
          {rail.tab === "media" && <MediaPanel editor={editor} g={gallery} />}
        </div>
      )}
    </div>
  );
}
