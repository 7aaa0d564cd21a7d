// The keyboard-shortcut overlay: every group of the shortcut table with its entries.
import { useEffect } from "react";
import { keyLabel, SHORTCUT_GROUPS, SHORTCUTS } from "../api";
import { isDialogOpen } from "./dialogs";

export function ShortcutOverlay({ onClose }: { onClose: () => void }) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (isDialogOpen()) return;
      const slash = (event.ctrlKey || event.metaKey) && event.key === "/";
      if (event.key === "Escape" || slash) {
        event.preventDefault();
        event.stopPropagation();
        onClose();
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [onClose]);

  return (
    <div
      className="fixed inset-0 z-40 flex items-center justify-center bg-slate-900/40 p-4 backdrop-blur-[2px]"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Keyboard shortcuts"
        className="flex max-h-[85vh] w-full max-w-3xl flex-col overflow-hidden rounded-2xl border border-slate-200 bg-white shadow-2xl dark:border-slate-700 dark:bg-slate-900"
      >
        <div className="flex items-center justify-between border-b border-slate-200 px-5 py-3 dark:border-slate-700">
          <h2 className="text-base font-semibold text-slate-900 dark:text-slate-100">Keyboard shortcuts</h2>
          <button
            type="button"
            aria-label="Close keyboard shortcuts"
            title="Close keyboard shortcuts"
            onClick={onClose}
            className="rounded-lg p-1.5 text-slate-500 hover:bg-slate-100 hover:text-slate-800 dark:hover:bg-slate-800 dark:hover:text-slate-100"
          >
            <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round">
              <path d="M5 5l10 10M15 5L5 15" />
            </svg>
          </button>
        </div>
        <div className="grid gap-x-8 gap-y-5 overflow-y-auto px-5 py-4 md:grid-cols-2">
          {SHORTCUT_GROUPS.map((group) => (
            <section key={group}>
              <h3 className="mb-2 text-xs font-semibold tracking-wide text-blue-600 uppercase dark:text-blue-400">{group}</h3>
              <ul className="space-y-1">
                {SHORTCUTS.filter((s) => s.group === group).map((s) => (
                  <li key={s.id} className="flex items-start justify-between gap-3 text-sm">
                    <span className="text-slate-700 dark:text-slate-300">{s.label}</span>
                    <span className="flex shrink-0 flex-wrap justify-end gap-1">
                      {s.keys.map((k) => (
                        <kbd
                          key={k}
                          className="rounded-md border border-slate-300 bg-slate-50 px-1.5 py-0.5 font-sans text-[11px] whitespace-nowrap text-slate-700 shadow-[0_1px_0_rgb(0_0_0/0.08)] dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200"
                        >
                          {keyLabel(k)}
                        </kbd>
                      ))}
                    </span>
                  </li>
                ))}
              </ul>
            </section>
          ))}
        </div>
        <div className="border-t border-slate-200 px-5 py-2 text-center text-xs text-slate-500 dark:border-slate-700 dark:text-slate-400">
          {keyLabel("Ctrl+/")} or Esc to close
        </div>
      </div>
    </div>
  );
}
