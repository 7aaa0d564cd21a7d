// The Settings dialog: five tabs on the left, the chosen tab's rows on the right. It stays
// built while its owner is shown (the last tab stays selected); it is only hidden when closed.
import { useEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { StoragePanel } from "../trash/StoragePanel";
import { AboutTab } from "./AboutTab";
import { AppearanceTab } from "./AppearanceTab";
import { APP_VERSION } from "./buildInfo";
import { PreferencesTab } from "./PreferencesTab";
import { UpdatesTab } from "./UpdatesTab";

export type SettingsTab = "appearance" | "preferences" | "storage" | "updates" | "about";
const TABS: [SettingsTab, string][] = [
  ["appearance", "Appearance"],
  ["preferences", "Preferences"],
  ["storage", "Storage"],
  ["updates", "Updates"],
  ["about", "About"],
];

export interface SettingsDialogProps {
  open: boolean;
  onClose: () => void;
  /** Items came back from or were removed in the Recycle Bin. */
  onNotesChanged: () => void;
}

export function SettingsDialog({ open, onClose, onNotesChanged }: SettingsDialogProps) {
  const [tab, setTab] = useState<SettingsTab>("appearance");
  const [built, setBuilt] = useState<Set<SettingsTab>>(new Set());
  const [openCount, setOpenCount] = useState(0);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useEffect(() => {
    if (!open) return;
    setOpenCount((n) => n + 1);
    // Later handlers (the Recycle Bin, the gallery, drop-downs, confirmations) take Escape first.
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented) return;
      event.preventDefault();
      closeRef.current();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [open]);

  useEffect(() => {
    if (open) setBuilt((b) => (b.has(tab) ? b : new Set(b).add(tab)));
  }, [open, tab]);

  // Appearance and Preferences keep their working copies while the dialog is built; the
  // others are drawn afresh each time they are shown.
  const keep = (key: SettingsTab, node: ReactNode) =>
    built.has(key) || tab === key ? (
      <div hidden={tab !== key} key={key}>
        {node}
      </div>
    ) : null;
  const title = TABS.find(([key]) => key === tab)![1];

  return createPortal(
    <div
      hidden={!open}
      className="fixed inset-0 z-40 flex items-center justify-center bg-slate-900/40 p-4 backdrop-blur-[2px]"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div role="dialog" aria-modal="true" aria-label="Settings" className="flex h-[30rem] max-h-full w-full max-w-3xl flex-col overflow-hidden rounded-2xl border border-slate-200 bg-white shadow-2xl dark:border-slate-700 dark:bg-slate-900">
        <div className="flex items-center justify-between border-b border-slate-100 px-5 py-3 dark:border-slate-800">
          <div className="flex items-center gap-2 text-sm font-semibold text-slate-700 dark:text-slate-200">
            <img src="img/QuillNest.svg" alt="" className="h-5 w-5" />
            Quillnest v{APP_VERSION}
          </div>
          <button type="button" title="Close settings" aria-label="Close settings" onClick={onClose} className="rounded-md p-1.5 text-slate-400 hover:bg-slate-100 hover:text-slate-700 dark:hover:bg-slate-800 dark:hover:text-slate-200">
            <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="1.6" aria-hidden>
              <path d="M5 5l10 10M15 5L5 15" strokeLinecap="round" />
            </svg>
          </button>
        </div>
        <div className="flex min-h-0 flex-1">
          <nav className="w-44 shrink-0 border-r border-slate-100 bg-slate-50/70 p-3 dark:border-slate-800 dark:bg-slate-950/40" aria-label="Settings">
            <div className="px-2 pb-2 text-xs font-semibold tracking-wide text-slate-400 uppercase">Settings</div>
            <div role="tablist" aria-orientation="vertical" className="flex flex-col gap-0.5">
              {TABS.map(([key, label]) => (
                <button
                  key={key}
                  type="button"
                  role="tab"
                  aria-selected={tab === key}
                  onClick={() => setTab(key)}
                  className={`rounded-lg px-3 py-1.5 text-left text-sm ${
                    tab === key ? "bg-blue-600 font-medium text-white shadow-sm" : "text-slate-600 hover:bg-slate-200/70 dark:text-slate-300 dark:hover:bg-slate-800"
                  }`}
                >
                  {label}
                </button>
              ))}
            </div>
          </nav>
          <div className="min-w-0 flex-1 overflow-y-auto px-6 py-4" role="tabpanel" aria-label={title}>
            <h2 className="mb-2 text-lg font-semibold text-slate-900 dark:text-slate-100">{title}</h2>
            {keep("appearance", <AppearanceTab />)}
            {keep("preferences", <PreferencesTab openCount={openCount} />)}
            {open && tab === "storage" && <StoragePanel onNotesChanged={onNotesChanged} />}
            {tab === "updates" && <UpdatesTab />}
            {tab === "about" && <AboutTab />}
          </div>
        </div>
      </div>
    </div>,
    document.body,
  );
}
