// A small drop-down or pop-up menu of the diagram editor: rows with an optional hint or shortcut,
// headings, and separators; it closes on a choice or a click outside.
import { useEffect, useRef, type ReactNode } from "react";

export type MenuRow =
  | { label: string; hint?: string; keys?: string; run: () => void; active?: boolean; testId?: string }
  | { heading: string }
  | "-";

export function MenuList({ rows, onClose, style, label }: { rows: MenuRow[]; onClose: () => void; style?: React.CSSProperties; label: string }) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const down = (e: PointerEvent) => {
      if (ref.current && !ref.current.contains(e.target as Node)) onClose();
    };
    window.addEventListener("pointerdown", down, true);
    return () => window.removeEventListener("pointerdown", down, true);
  }, [onClose]);
  return (
    <div ref={ref} role="menu" aria-label={label} style={style} className="absolute z-30 max-h-[70vh] min-w-48 overflow-auto rounded-lg border border-slate-200 bg-white py-1 text-sm text-slate-800 shadow-lg dark:border-slate-700 dark:bg-slate-800 dark:text-slate-100">
      {rows.map((r, i) =>
        r === "-" ? (
          <div key={i} className="my-1 border-t border-slate-200 dark:border-slate-700" />
        ) : "heading" in r ? (
          <div key={i} className="px-3 pt-2 pb-1 text-xs font-semibold text-slate-500 dark:text-slate-400">
            {r.heading}
          </div>
        ) : (
          <button
            key={i}
            type="button"
            role="menuitem"
            data-testid={r.testId}
            className={`flex w-full items-baseline gap-3 px-3 py-1 text-left hover:bg-slate-100 dark:hover:bg-slate-700 ${r.active ? "font-semibold text-blue-600 dark:text-blue-400" : ""}`}
            onClick={() => {
              onClose();
              r.run();
            }}
          >
            <span className="flex-1">
              {r.label}
              {r.hint && <span className="block text-xs font-normal text-slate-500 dark:text-slate-400">{r.hint}</span>}
            </span>
            {r.keys && <span className="text-xs text-slate-400">{r.keys}</span>}
          </button>
        ),
      )}
    </div>
  );
}

/** A toolbar button that opens a menu under it. */
export function MenuButton({ title, children, open, onOpen, onClose, rows }: { title: string; children: ReactNode; open: boolean; onOpen: () => void; onClose: () => void; rows: MenuRow[] }) {
  return (
    <span className="relative">
      <ToolButton title={title} onClick={() => (open ? onClose() : onOpen())} pressed={open}>
        {children}
      </ToolButton>
      {open && <MenuList rows={rows} onClose={onClose} label={title} style={{ top: 32, left: 0 }} />}
    </span>
  );
}

export function ToolButton({ title, children, onClick, disabled, pressed }: { title: string; children: ReactNode; onClick: () => void; disabled?: boolean; pressed?: boolean }) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      aria-pressed={pressed}
      disabled={disabled}
      onClick={onClick}
      className={`inline-flex h-7 min-w-7 items-center justify-center rounded px-1.5 text-sm hover:bg-slate-100 disabled:opacity-40 disabled:hover:bg-transparent dark:hover:bg-slate-700 ${pressed ? "bg-slate-200 dark:bg-slate-700" : ""}`}
    >
      {children}
    </button>
  );
}
