// The subject and tags of a saved loose page: chips in the top bar open a small pop-over.
import { useEffect, useRef, useState } from "react";
import { TagInput } from "./TagInput";

export function DetailsChips(props: { subject: string; tags: string[]; subjects: string[]; preview: boolean; onSubject(s: string): void; onTags(t: string[]): void }) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const onDown = (e: MouseEvent) => {
      if (!box.current?.contains(e.target as Node)) setOpen(false);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") {
        e.stopPropagation();
        setOpen(false);
      }
    };
    window.addEventListener("mousedown", onDown);
    window.addEventListener("keydown", onKey, true);
    return () => {
      window.removeEventListener("mousedown", onDown);
      window.removeEventListener("keydown", onKey, true);
    };
  }, [open]);
  const empty = !props.subject.trim() && props.tags.length === 0;
  return (
    <div className="relative min-w-0" ref={box}>
      <button type="button" data-testid="details-chips" onClick={() => setOpen(!open)} className="flex max-w-full min-w-0 items-center gap-1 overflow-hidden rounded-lg px-1.5 py-1 hover:bg-slate-200/70 dark:hover:bg-slate-800" title="Details">
        {empty && <span className="text-xs text-slate-400">Details</span>}
        {props.subject.trim() && <span className="truncate rounded-md bg-emerald-50 px-2 py-0.5 text-xs font-medium text-emerald-700 dark:bg-emerald-950 dark:text-emerald-300">{props.subject}</span>}
        {props.tags.map((t) => (
          <span key={t} className="shrink-0 rounded-md bg-blue-50 px-2 py-0.5 text-xs font-medium text-blue-700 dark:bg-blue-950 dark:text-blue-300">
            #{t}
          </span>
        ))}
      </button>
      {open && (
        <div role="dialog" aria-label="Details" data-testid="details-popover" className="absolute top-full left-0 z-30 mt-1 w-72 rounded-xl border border-slate-200 bg-white p-3 shadow-xl dark:border-slate-700 dark:bg-slate-900">
          <label className="block text-xs font-medium text-slate-500">Subject</label>
          <input
            value={props.subject}
            readOnly={props.preview}
            list="page-subjects"
            onChange={(e) => props.onSubject(e.target.value)}
            className="mt-1 mb-3 w-full rounded-lg border border-slate-200 bg-transparent px-2 py-1 text-sm outline-none focus:border-blue-400 dark:border-slate-700 dark:text-slate-100"
          />
          <datalist id="page-subjects">
            {props.subjects.map((s) => (
              <option key={s} value={s} />
            ))}
          </datalist>
          <label className="block text-xs font-medium text-slate-500">Tags</label>
          <div className="mt-1 rounded-lg border border-slate-200 px-2 py-1 dark:border-slate-700">
            <TagInput tags={props.tags} disabled={props.preview} onChange={props.onTags} onEscape={() => setOpen(false)} />
          </div>
          <p className="mt-2 text-[11px] text-slate-400">{props.preview ? "Switch to Edit to change these." : "Enter adds a tag · Backspace removes the last · Esc closes"}</p>
        </div>
      )}
    </div>
  );
}
