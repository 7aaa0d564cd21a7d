// The page's sidebar: a rail of tabs and the open tab's panel. The chosen tab is kept as the
// page's `sidebar` view state; Ctrl+\ toggles the panel, reopening the last tab.
import { useEffect, useState } from "react";
import type { Editor } from "@tiptap/core";
import { storedTab } from "./gallery";
import { ToolsPanel } from "./ToolsPanel";

// The tabs built so far, in the order of the rail.
const TABS = [{ id: "tools", label: "Tools" }] as const;

interface Props {
  stored: string;
  narrow: boolean;
  /** The surface's editor at the moment of use (null before it exists). */
  getEditor(): Editor | null;
  onTab(tab: string): void;
}

export function Sidebar({ stored, narrow, getEditor, onTab }: Props) {
  const initial = storedTab(stored);
  const [open, setOpen] = useState(TABS.some((t) => t.id === initial));
  const tab = TABS.find((t) => t.id === initial) ?? TABS[0];

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.ctrlKey && !e.altKey && !e.metaKey && e.key === "\\") {
        e.preventDefault();
        setOpen((o) => !o);
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  const choose = (id: string) => {
    if (open && id === tab.id) return setOpen(false);
    setOpen(true);
    onTab(id);
  };

  return (
    <div className="print-hidden flex shrink-0 border-r border-slate-200 dark:border-slate-800" data-testid="page-sidebar">
      <nav className="flex w-14 flex-col items-center gap-1 py-3" aria-label="Sidebar tabs">
        {TABS.map((t) => (
          <button
            key={t.id}
            type="button"
            aria-pressed={open && t.id === tab.id}
            onClick={() => choose(t.id)}
            className={`rounded-lg px-1.5 py-1.5 text-xs ${open && t.id === tab.id ? "bg-blue-100 text-blue-700 dark:bg-blue-900/50 dark:text-blue-200" : "text-slate-500 hover:bg-slate-200/70 dark:text-slate-400 dark:hover:bg-slate-800"}`}
          >
            {t.label}
          </button>
        ))}
      </nav>
      {open && (
        <div className={`${narrow ? "w-40" : "w-60"} overflow-y-auto border-l border-slate-200 p-3 dark:border-slate-800`} data-testid="sidebar-panel">
          <ToolsPanel getEditor={getEditor} />
        </div>
      )}
    </div>
  );
}
