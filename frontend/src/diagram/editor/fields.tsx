// Small controls of the format panel: a titled section, a colour choice, a number field and a
// row of toggle buttons.
import type { ReactNode } from "react";
import { SWATCHES } from "../draw/colors";

export function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="border-b border-slate-200 px-3 py-2 dark:border-slate-700">
      <h3 className="mb-1.5 text-xs font-semibold tracking-wide text-slate-500 uppercase dark:text-slate-400">{title}</h3>
      <div className="flex flex-col gap-1.5">{children}</div>
    </section>
  );
}

export function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex items-center gap-2 text-sm">
      <span className="w-20 shrink-0 text-slate-600 dark:text-slate-300">{label}</span>
      <span className="flex min-w-0 flex-1 flex-wrap items-center gap-1">{children}</span>
    </label>
  );
}

const chip = "h-5 w-5 rounded border border-slate-300 dark:border-slate-600";

/** "Auto" (undefined), optionally "None" (transparent), one of the swatches or a custom colour. */
export function ColorChoice({ label, value, none, onChange }: { label: string; value: string | undefined; none?: boolean; onChange: (v: string | undefined) => void }) {
  return (
    <div className="text-sm">
      <div className="mb-1 flex items-center gap-2">
        <span className="w-20 shrink-0 text-slate-600 dark:text-slate-300">{label}</span>
        <button type="button" className={`rounded px-1.5 text-xs ${value === undefined ? "bg-blue-100 text-blue-700 dark:bg-blue-900 dark:text-blue-200" : "hover:bg-slate-100 dark:hover:bg-slate-700"}`} onClick={() => onChange(undefined)}>
          Auto
        </button>
        {none && (
          <button type="button" className={`rounded px-1.5 text-xs ${value === "transparent" ? "bg-blue-100 text-blue-700 dark:bg-blue-900 dark:text-blue-200" : "hover:bg-slate-100 dark:hover:bg-slate-700"}`} onClick={() => onChange("transparent")}>
            None
          </button>
        )}
        <input type="color" aria-label={`${label}: custom colour`} title="Custom colour" value={/^#[0-9a-f]{6}$/i.test(value ?? "") ? value : "#2563eb"} onChange={(e) => onChange(e.target.value)} className="h-5 w-7 cursor-pointer bg-transparent" />
      </div>
      <div className="grid grid-cols-8 gap-1">
        {SWATCHES.map((c) => (
          <button key={c} type="button" title={c} aria-label={`${label} ${c}`} className={`${chip} ${value === c ? "ring-2 ring-blue-500" : ""}`} style={{ background: c }} onClick={() => onChange(c)} />
        ))}
      </div>
    </div>
  );
}

export function NumberField({ label, value, min, max, step = 1, onChange }: { label: string; value: number; min: number; max: number; step?: number; onChange: (v: number) => void }) {
  return (
    <Row label={label}>
      <input
        type="number"
        aria-label={label}
        value={Math.round(value * 100) / 100}
        min={min}
        max={max}
        step={step}
        onKeyDown={(e) => e.stopPropagation()}
        onChange={(e) => {
          const v = Number(e.target.value);
          if (e.target.value !== "" && Number.isFinite(v)) onChange(Math.min(max, Math.max(min, v)));
        }}
        className="w-20 rounded border border-slate-300 bg-transparent px-1.5 py-0.5 dark:border-slate-600"
      />
    </Row>
  );
}

export function Toggles<T extends string>({ label, options, value, onChange }: { label: string; options: [T, string][]; value: T | undefined; onChange: (v: T) => void }) {
  return (
    <Row label={label}>
      {options.map(([v, text]) => (
        <button key={v} type="button" aria-pressed={value === v} onClick={() => onChange(v)} className={`rounded px-1.5 py-0.5 text-xs ${value === v ? "bg-blue-100 text-blue-700 dark:bg-blue-900 dark:text-blue-200" : "hover:bg-slate-100 dark:hover:bg-slate-700"}`}>
          {text}
        </button>
      ))}
    </Row>
  );
}
