// Home's title row: the logo, the switch between pages (Quillnest) and notebooks
// (Quillnotebook), the grouping button, the buttons other features place here, and New.
import type { ReactNode } from "react";
import { withShortcut } from "../api";
import { nextGrouping, type Grouping } from "./derive";
import { GridIcon, PlusIcon, SubjectIcon, TagIcon } from "./icons";

const GROUPING_TEXT: Record<string, { tooltip: string; label: string }> = {
  "pages:notes": { tooltip: "Browse pages by subject (folders)", label: "Browse by subject" },
  "pages:subjects": { tooltip: "Browse pages by tag", label: "Browse by tag" },
  "pages:tags": { tooltip: "Show all pages in one grid", label: "Show all pages" },
  "notebooks:notes": { tooltip: "Browse notebooks by subject", label: "Browse by subject" },
  "notebooks:subjects": { tooltip: "Show all notebooks", label: "Show all notebooks" },
};

export interface HomeHeaderProps {
  notebooksView: boolean;
  mode: Grouping;
  onToggleView: () => void;
  onCycleGrouping: () => void;
  onNew: () => void;
  /** Buttons of other features, shown before New. */
  actions?: ReactNode;
}

export function HomeHeader({ notebooksView, mode, onToggleView, onCycleGrouping, onNew, actions }: HomeHeaderProps) {
  const grouping = GROUPING_TEXT[`${notebooksView ? "notebooks" : "pages"}:${mode}`];
  const nextIcon = nextGrouping(mode, notebooksView);
  return (
    <header className="flex items-center justify-between gap-3 pt-5 pb-4">
      <div className="flex min-w-0 items-center gap-2">
        <img src="img/QuillNest.svg" alt="" className="h-9 w-9 dark:hidden" />
        <img src="img/QuillNest-dark.svg" alt="" className="hidden h-9 w-9 dark:block" />
        <button
          type="button"
          onClick={onToggleView}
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
          onClick={onCycleGrouping}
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
        {actions}
        <button
          type="button"
          onClick={onNew}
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
}
