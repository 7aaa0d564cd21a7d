// Settings for the whole window: the button on Home's title row, Ctrl+, on Home and the
// `quillnest:open-settings` event (the page editor's settings button). The dialog's code is
// loaded when it is first opened.
import { lazy, Suspense, useEffect, useRef, useState } from "react";
import { primaryModifier, withShortcut } from "../api";
import { CLOSE_SETTINGS, OPEN_SETTINGS, markSettingsShown } from "./openSettings";

const SettingsDialog = lazy(() => import("./SettingsDialog").then((m) => ({ default: m.SettingsDialog })));

export interface SettingsHostProps {
  /** Ctrl+, works only while Home is shown. */
  homeShown: boolean;
  onNotesChanged: () => void;
}

export function useSettingsHost({ homeShown, onNotesChanged }: SettingsHostProps) {
  const [open, setOpen] = useState(false);
  const [built, setBuilt] = useState(false);
  const homeRef = useRef(homeShown);
  homeRef.current = homeShown;

  useEffect(() => {
    const show = () => {
      setBuilt(true);
      setOpen(true);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "," && primaryModifier(event) && !event.altKey && homeRef.current) {
        event.preventDefault();
        show();
      }
    };
    const hide = () => setOpen(false);
    window.addEventListener(OPEN_SETTINGS, show);
    window.addEventListener(CLOSE_SETTINGS, hide);
    window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener(OPEN_SETTINGS, show);
      window.removeEventListener(CLOSE_SETTINGS, hide);
      window.removeEventListener("keydown", onKey);
    };
  }, []);

  useEffect(() => {
    markSettingsShown(open);
    return () => markSettingsShown(false);
  }, [open]);

  const dialog = built ? (
    <Suspense fallback={null}>
      <SettingsDialog open={open} onClose={() => setOpen(false)} onNotesChanged={onNotesChanged} />
    </Suspense>
  ) : null;
  return { open, dialog, show: () => (setBuilt(true), setOpen(true)) };
}

export function SettingsButton({ onClick }: { onClick: () => void }) {
  return (
    <button
      type="button"
      onClick={onClick}
      title={withShortcut("settings", "Settings")}
      aria-label="Settings"
      className="qn-surface rounded-lg border p-2 text-slate-500 transition hover:text-slate-800 dark:text-slate-400 dark:hover:text-slate-100"
      data-testid="settings-button"
    >
      <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="1.6" aria-hidden>
        <path d="M8.6 2.5h2.8l.4 2.1 1.5.9 2-.8 1.4 2.4-1.6 1.4v1.7l1.6 1.4-1.4 2.4-2-.8-1.5.9-.4 2.1H8.6l-.4-2.1-1.5-.9-2 .8-1.4-2.4 1.6-1.4V8.5L3.3 7.1l1.4-2.4 2 .8 1.5-.9.4-2.1z" strokeLinejoin="round" />
        <circle cx="10" cy="10" r="2.3" />
      </svg>
    </button>
  );
}
