// Small pieces shared by the sidebar's panels: section headings, the panel's buttons and the
// line that reports what a tool did.
import type { ReactNode } from "react";

export function Section({ title, children, action }: { title: string; children: ReactNode; action?: ReactNode }) {
  return (
    <section className="mb-4">
      <div className="mb-1.5 flex items-center justify-between gap-2">
        <h3 className="text-[11px] font-semibold tracking-wide text-slate-500 uppercase dark:text-slate-400">{title}</h3>
        {action}
      </div>
      {children}
    </section>
  );
}

export const panelButton =
  "flex w-full items-center gap-2 rounded-lg border border-slate-200 bg-white px-2.5 py-1.5 text-left text-sm text-slate-700 hover:border-blue-300 hover:bg-blue-50 disabled:cursor-not-allowed disabled:opacity-50 dark:border-slate-700 dark:bg-slate-900 dark:text-slate-200 dark:hover:border-blue-700 dark:hover:bg-slate-800";

export const smallButton =
  "rounded-md px-1.5 py-0.5 text-xs text-slate-500 hover:bg-slate-200/70 hover:text-slate-800 disabled:opacity-50 dark:text-slate-400 dark:hover:bg-slate-800 dark:hover:text-slate-100";

/** A button of a panel; `compact` ones sit two to a row with smaller text that may wrap. */
export function PanelButton(props: { label: string; title: string; disabled?: boolean; onClick: () => void; icon?: ReactNode; compact?: boolean }) {
  return (
    <button
      type="button"
      title={props.title}
      disabled={props.disabled}
      // the page keeps its selection while a button is pressed
      onMouseDown={(e) => e.preventDefault()}
      onClick={props.onClick}
      className={props.compact ? `${panelButton} h-full px-2 text-xs leading-tight` : panelButton}
    >
      {props.icon}
      <span className={props.compact ? "min-w-0 break-words" : "min-w-0 truncate"}>{props.label}</span>
    </button>
  );
}

export interface ToolResult {
  text: string;
  ok: boolean;
}

export function ResultLine({ result }: { result: ToolResult | null }) {
  if (!result) return null;
  return (
    <p role="status" className={`mt-1.5 text-xs leading-snug ${result.ok ? "text-emerald-700 dark:text-emerald-400" : "text-amber-700 dark:text-amber-400"}`}>
      {result.text}
    </p>
  );
}

export function Note({ children }: { children: ReactNode }) {
  return <p className="mt-2 text-xs leading-relaxed text-slate-500 dark:text-slate-400">{children}</p>;
}
