// The page's top bar: back, the title button that opens the quick switcher, the details chips,
// the save state (auto-save dot or Save button), wrap, preview, the links switch, delete and
// Settings.
import type { ReactNode } from "react";
import { formatDateTime, withShortcut } from "../../api";
import { saveStatusText, type SaveStatus } from "./state";

export interface TopBarProps {
  title: string;
  notebookTitle: string | null;
  status: SaveStatus;
  updatedAt: string | null;
  savedBadge: boolean;
  autoSave: boolean;
  canSave: boolean;
  wrap: boolean;
  preview: boolean;
  medium: boolean;
  linksOpen: boolean;
  details: ReactNode;
  onBack(): void;
  onSwitcher(): void;
  onSave(): void;
  onWrap(): void;
  onPreview(): void;
  onLinks(): void;
  onExport(): void;
  onDelete(): void;
  onSettings(): void;
}

const iconButton = "rounded-lg px-2.5 py-1.5 text-sm font-medium text-slate-600 hover:bg-slate-200/70 dark:text-slate-300 dark:hover:bg-slate-800";

export function TopBar(p: TopBarProps) {
  const statusText = saveStatusText(p.status, p.updatedAt ? formatDateTime(p.updatedAt) : null);
  return (
    <header className="print-hidden flex items-center gap-2 border-b border-slate-200 px-3 py-2 dark:border-slate-800">
      <button type="button" title={withShortcut("exit", "Back to Home")} aria-label="Back to Home" onClick={p.onBack} className={`flex items-center gap-1 ${iconButton}`}>
        <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round">
          <path d="M12 4l-6 6 6 6" />
        </svg>
        Home
      </button>
      {p.notebookTitle && <span className="hidden truncate rounded-md bg-violet-100 px-2 py-0.5 text-xs font-medium text-violet-700 sm:inline dark:bg-violet-950 dark:text-violet-300">{p.notebookTitle}</span>}
      <button type="button" data-testid="switcher-button" title={withShortcut("quickOpen", "Quick switch")} onClick={p.onSwitcher} className="max-w-[16rem] min-w-0 truncate rounded-lg px-2 py-1 text-sm font-semibold text-slate-800 hover:bg-slate-200/70 dark:text-slate-100 dark:hover:bg-slate-800">
        {p.title.trim() || "Untitled"}
      </button>
      {p.details}
      <div className="flex-1" />
      {p.savedBadge ? (
        <span data-testid="changes-saved" className="rounded-full bg-emerald-100 px-2.5 py-0.5 text-xs font-medium text-emerald-700 dark:bg-emerald-950 dark:text-emerald-300">
          Changes saved
        </span>
      ) : (
        !p.medium && (
          <span data-testid="save-status" className={`text-xs ${p.status === "error" ? "font-medium text-red-600 dark:text-red-400" : "text-slate-500 dark:text-slate-400"}`}>
            {statusText}
          </span>
        )
      )}
      {p.medium && p.status === "error" && !p.savedBadge && (
        <span data-testid="save-status" className="text-xs font-medium text-red-600 dark:text-red-400">
          {statusText}
        </span>
      )}
      {p.autoSave ? (
        <span className="flex items-center gap-1.5 px-1 text-xs text-slate-500 dark:text-slate-400" title="Changes are saved automatically">
          <span className="h-2 w-2 rounded-full bg-emerald-500" />
          Auto-save on
        </span>
      ) : (
        <button type="button" data-testid="save-button" disabled={!p.canSave} onClick={p.onSave} title={withShortcut("save", "Save")} className="rounded-lg bg-blue-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-50">
          Save
        </button>
      )}
      {!p.preview && (
        <button
          type="button"
          data-testid="wrap-toggle"
          aria-pressed={p.wrap}
          onClick={p.onWrap}
          title={p.wrap ? "Lines soft-wrap — click to unwrap (long lines scroll)" : "Lines don't wrap — click to soft-wrap them"}
          className={iconButton}
        >
          Wrap
        </button>
      )}
      <button type="button" data-testid="preview-toggle" onClick={p.onPreview} title={withShortcut("preview", p.preview ? "Edit" : "Preview")} className={iconButton}>
        {p.preview ? "Edit" : "Preview"}
      </button>
      <button type="button" aria-pressed={p.linksOpen} onClick={p.onLinks} title="Links sidebar" className={iconButton}>
        Links
      </button>
      <button type="button" onClick={p.onDelete} title="Delete this page" aria-label="Delete this page" className={`${iconButton} hover:text-red-600`}>
        <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round">
          <path d="M4 6h12M8 6V4h4v2M6 6l1 10h6l1-10" />
        </svg>
      </button>
      <button type="button" data-testid="editor-settings-button" onClick={p.onSettings} title="Settings" aria-label="Settings" className={iconButton}>
        <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="1.6" aria-hidden>
          <path d="M8.6 2.5h2.8l.4 2.1 1.5.9 2-.8 1.4 2.4-1.6 1.4v1.7l1.6 1.4-1.4 2.4-2-.8-1.5.9-.4 2.1H8.6l-.4-2.1-1.5-.9-2 .8-1.4-2.4 1.6-1.4V8.5L3.3 7.1l1.4-2.4 2 .8 1.5-.9.4-2.1z" strokeLinejoin="round" />
          <circle cx="10" cy="10" r="2.3" />
        </svg>
      </button>
    </header>
  );
}
