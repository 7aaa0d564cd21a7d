// The bar shown while a timeline plays: pause or resume, stop, progress and the date reached.
import { iconButton } from "./controls";
import type { Timeline } from "./useTimeline";

function createdText(iso: string): string {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? iso : date.toLocaleDateString(undefined, { year: "numeric", month: "short", day: "numeric" });
}

export function TimelineBar({ timeline }: { timeline: Timeline }) {
  const { phase, count, length, lastCreated } = timeline;
  const playing = phase === "playing";
  return (
    <div className="absolute bottom-9 left-1/2 z-10 flex w-[min(32rem,calc(100%-2rem))] -translate-x-1/2 items-center gap-3 rounded-xl border border-slate-200 bg-white/95 px-3 py-2 text-xs text-slate-600 shadow-lg dark:border-slate-700 dark:bg-slate-900/95 dark:text-slate-300" data-testid="timeline-bar">
      <button type="button" className={iconButton} title={playing ? "Pause (Space)" : "Resume (Space)"} aria-label={playing ? "Pause timeline" : "Resume timeline"} onClick={timeline.toggle}>
        {playing ? (
          <svg viewBox="0 0 20 20" className="h-4 w-4" fill="currentColor" aria-hidden>
            <rect x="5" y="4" width="3.5" height="12" rx="1" />
            <rect x="11.5" y="4" width="3.5" height="12" rx="1" />
          </svg>
        ) : (
          <svg viewBox="0 0 20 20" className="h-4 w-4" fill="currentColor" aria-hidden>
            <path d="M6 4l10 6-10 6z" />
          </svg>
        )}
      </button>
      <button type="button" className={iconButton} title="Stop and show the whole graph" aria-label="Stop timeline" onClick={timeline.stop}>
        <svg viewBox="0 0 20 20" className="h-4 w-4" fill="currentColor" aria-hidden>
          <rect x="5" y="5" width="10" height="10" rx="1.5" />
        </svg>
      </button>
      <div className="h-1.5 min-w-0 flex-1 overflow-hidden rounded-full bg-slate-200 dark:bg-slate-700">
        <div className="h-full rounded-full bg-blue-500" style={{ width: `${length ? (count / length) * 100 : 0}%` }} />
      </div>
      <span className="w-24 shrink-0 text-right">{count === 0 ? "Starting…" : createdText(lastCreated)}</span>
      <span className="shrink-0 tabular-nums">
        {count}/{length}
      </span>
    </div>
  );
}
