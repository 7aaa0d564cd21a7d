// Tags of a page: Enter or "," adds the typed tag, Backspace in an empty field removes the last,
// leaving the field adds what was typed.
import { useState } from "react";
import { addTag } from "./state";

export function TagInput(props: { tags: string[]; disabled?: boolean; onChange: (tags: string[]) => void; onEscape?: () => void; inputId?: string; onShiftEnter?: () => void }) {
  const [typed, setTyped] = useState("");
  const commit = () => {
    if (typed.trim()) props.onChange(addTag(props.tags, typed));
    setTyped("");
  };
  return (
    <div className="flex flex-wrap items-center gap-1.5" data-testid="tag-input">
      {props.tags.map((t) => (
        <span key={t} className="rounded-md bg-blue-50 px-2 py-0.5 text-xs font-medium text-blue-700 dark:bg-blue-950 dark:text-blue-300">
          #{t}
        </span>
      ))}
      <input
        id={props.inputId}
        value={typed}
        disabled={props.disabled}
        placeholder="Add tags…"
        onChange={(e) => {
          const v = e.target.value;
          if (v.endsWith(",")) {
            props.onChange(addTag(props.tags, v.slice(0, -1)));
            setTyped("");
          } else setTyped(v);
        }}
        onBlur={commit}
        onKeyDown={(e) => {
          if (e.key === "Enter" && e.shiftKey && props.onShiftEnter) {
            e.preventDefault();
            commit();
            props.onShiftEnter();
          } else if (e.key === "Enter") {
            e.preventDefault();
            commit();
          } else if (e.key === "Backspace" && typed === "" && props.tags.length > 0) {
            props.onChange(props.tags.slice(0, -1));
          } else if (e.key === "Escape" && props.onEscape) {
            e.stopPropagation();
            props.onEscape();
          }
        }}
        className="min-w-24 flex-1 bg-transparent py-0.5 text-sm text-slate-700 outline-none placeholder:text-slate-400 dark:text-slate-200"
      />
    </div>
  );
}
