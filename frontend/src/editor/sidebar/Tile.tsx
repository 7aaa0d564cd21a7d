// One tile of a gallery grid: a click inserts it, the corner button removes it.
import type { ReactNode } from "react";

interface Props {
  title: string;
  removeTitle: string;
  disabled?: boolean;
  onInsert(): void;
  onRemove(): void;
  children: ReactNode;
  testId?: string;
}

export function Tile({ title, removeTitle, disabled, onInsert, onRemove, children, testId }: Props) {
  return (
    <div className="group relative" data-testid={testId}>
      <button
        type="button"
        title={title}
        aria-label={title}
        disabled={disabled}
        onMouseDown={(e) => e.preventDefault()}
        onClick={onInsert}
        className="block aspect-square w-full overflow-hidden rounded-lg border border-slate-200 bg-slate-100 hover:ring-2 hover:ring-blue-400 disabled:cursor-not-allowed disabled:opacity-50 dark:border-slate-700 dark:bg-slate-800"
      >
        {children}
      </button>
      <button
        type="button"
        title={removeTitle}
        aria-label={removeTitle}
        onClick={onRemove}
        className="absolute top-1 right-1 flex h-5 w-5 items-center justify-center rounded-full bg-slate-900/70 text-white opacity-0 group-focus-within:opacity-100 group-hover:opacity-100 hover:bg-red-600 focus:opacity-100"
      >
        <svg viewBox="0 0 20 20" className="h-3 w-3" fill="none" stroke="currentColor" strokeWidth="2.4" strokeLinecap="round" aria-hidden="true">
          <path d="M5 5l10 10M15 5L5 15" />
        </svg>
      </button>
    </div>
  );
}

/** What a tile shows for a file that is not a picture: an icon and its name. */
export function FileFace({ name, kind }: { name: string; kind: "video" | "audio" }) {
  return (
    <span className="flex h-full w-full flex-col items-center justify-center gap-1 p-1.5 text-slate-500 dark:text-slate-400">
      <svg viewBox="0 0 20 20" className="h-6 w-6" fill="none" stroke="currentColor" strokeWidth="1.5" strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
        {kind === "video" ? <path d="M7 6l7 4-7 4z" /> : <path d="M8 14V5l8-2v9M8 14a2 2 0 1 1-2-2 2 2 0 0 1 2 2zM16 12a2 2 0 1 1-2-2 2 2 0 0 1 2 2z" />}
      </svg>
      <span className="w-full truncate text-center text-[10px] leading-tight">{name}</span>
    </span>
  );
}
