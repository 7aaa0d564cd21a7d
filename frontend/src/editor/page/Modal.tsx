// The frame of the page's own dialogs: a dimmed backdrop that closes on click, a panel with a
// title, a close button and a footer line.
import type { ReactNode } from "react";

export function Modal(props: { title: string; onClose: () => void; footer?: string; children: ReactNode; testId?: string; width?: string }) {
  return (
    <div
      className="print-hidden fixed inset-0 z-50 flex items-center justify-center bg-slate-900/40 p-4 backdrop-blur-[2px]"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) props.onClose();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label={props.title}
        data-testid={props.testId}
        className={`relative w-full ${props.width ?? "max-w-md"} rounded-2xl border border-slate-200 bg-white p-5 shadow-2xl dark:border-slate-700 dark:bg-slate-900`}
      >
        <button
          type="button"
          aria-label="Close"
          onClick={props.onClose}
          className="absolute top-3 right-3 rounded-lg p-1.5 text-slate-400 hover:bg-slate-100 hover:text-slate-700 dark:hover:bg-slate-800 dark:hover:text-slate-200"
        >
          <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round">
            <path d="M5 5l10 10M15 5L5 15" />
          </svg>
        </button>
        <h2 className="pr-8 text-base font-semibold text-slate-900 dark:text-slate-100">{props.title}</h2>
        {props.children}
        {props.footer && <p className="mt-4 text-center text-xs text-slate-400 dark:text-slate-500">{props.footer}</p>}
      </div>
    </div>
  );
}

export const buttonClass = {
  plain:
    "rounded-lg border border-slate-200 px-3.5 py-2 text-sm font-medium text-slate-700 hover:bg-slate-100 disabled:opacity-50 dark:border-slate-700 dark:text-slate-200 dark:hover:bg-slate-800",
  primary: "rounded-lg bg-blue-600 px-3.5 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50",
};
