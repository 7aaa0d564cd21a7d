// The small controls of the graph's settings panel: a section that opens and closes, a labelled
// switch and a labelled slider with its value.
import type { ReactNode } from "react";

/** A slider's value as shown: whole numbers for whole steps, two decimals otherwise. */
export function sliderText(value: number, step: number): string {
  return Number.isInteger(step) ? String(Math.round(value)) : value.toFixed(2);
}

export function PanelSection({ title, open, onToggle, children }: { title: string; open: boolean; onToggle: () => void; children: ReactNode }) {
  return (
    <section className="border-t border-slate-200 first:border-t-0 dark:border-slate-700">
      <button
        type="button"
        aria-expanded={open}
        onClick={onToggle}
        className="flex w-full items-center gap-2 px-3 py-2 text-left text-xs font-semibold tracking-wide text-slate-600 uppercase hover:bg-slate-100 dark:text-slate-300 dark:hover:bg-slate-800"
      >
        <span className={`inline-block text-[9px] transition-transform ${open ? "rotate-90" : ""}`} aria-hidden>
          ▶
        </span>
        {title}
      </button>
      {open && <div className="space-y-2.5 px-3 pt-1 pb-3">{children}</div>}
    </section>
  );
}

export function ToggleRow({ label, checked, onChange }: { label: string; checked: boolean; onChange: (value: boolean) => void }) {
  return (
    <label className="flex cursor-pointer items-center justify-between gap-3 text-sm text-slate-700 dark:text-slate-200">
      <span>{label}</span>
      <button
        type="button"
        role="switch"
        aria-checked={checked}
        aria-label={label}
        onClick={() => onChange(!checked)}
        className={`relative inline-flex h-5 w-9 shrink-0 items-center rounded-full transition ${checked ? "bg-blue-600" : "bg-slate-300 dark:bg-slate-600"}`}
      >
        <span className={`inline-block h-4 w-4 rounded-full bg-white shadow transition ${checked ? "translate-x-[18px]" : "translate-x-0.5"}`} />
      </button>
    </label>
  );
}

export interface SliderRowProps {
  label: string;
  value: number;
  min: number;
  max: number;
  step: number;
  onChange: (value: number) => void;
}

export function SliderRow({ label, value, min, max, step, onChange }: SliderRowProps) {
  return (
    <label className="block text-sm text-slate-700 dark:text-slate-200">
      <span className="flex items-center justify-between">
        <span>{label}</span>
        <span className="text-xs text-slate-500 tabular-nums dark:text-slate-400">{sliderText(value, step)}</span>
      </span>
      <input
        type="range"
        min={min}
        max={max}
        step={step}
        value={value}
        onChange={(event) => onChange(Number(event.target.value))}
        className="mt-1 w-full accent-blue-600"
      />
    </label>
  );
}

export const panelButton =
  "rounded-md border border-slate-200 bg-white px-2 py-1 text-xs font-medium text-slate-700 hover:bg-slate-50 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200 dark:hover:bg-slate-700";
export const iconButton =
  "rounded-md p-1.5 text-slate-500 hover:bg-slate-100 hover:text-slate-800 dark:text-slate-400 dark:hover:bg-slate-800 dark:hover:text-slate-100";
