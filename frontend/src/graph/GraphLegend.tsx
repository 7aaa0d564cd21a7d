// The collapsible legend at the top left of the graph view.
import { useMemo, useState } from "react";
import { readGraphColors } from "./colors";
import { legendContent } from "./legend";
import type { GraphData, GraphGroup } from "./types";

function Dot({ color, hollow = false }: { color: string; hollow?: boolean }) {
  return (
    <span
      className="inline-block h-2.5 w-2.5 shrink-0 rounded-full"
      style={hollow ? { border: `1.5px solid ${color}` } : { background: color }}
      aria-hidden
    />
  );
}

export function GraphLegend({ data, groups, hasCenter }: { data: GraphData; groups: readonly GraphGroup[]; hasCenter: boolean }) {
  const [open, setOpen] = useState(true);
  const content = useMemo(() => legendContent(data, groups, hasCenter), [data, groups, hasCenter]);
  if (!content) return null;
  const colors = readGraphColors();
  return (
    <div className="absolute top-3 left-3 z-10 max-w-[16rem] rounded-xl border border-slate-200 bg-white/90 text-xs text-slate-600 shadow-sm backdrop-blur dark:border-slate-700 dark:bg-slate-900/90 dark:text-slate-300" data-testid="graph-legend">
      <button type="button" className="flex w-full items-center gap-1.5 px-3 py-1.5 font-semibold" aria-expanded={open} onClick={() => setOpen(!open)}>
        <span aria-hidden>{open ? "▾" : "▸"}</span>
        Legend
      </button>
      {open && (
        <ul className="space-y-1 px-3 pb-2">
          {content.current && (
            <li className="flex items-center gap-2">
              <Dot color={colors.accent} />
              Current page
            </li>
          )}
          {content.kinds.map(([kind, label]) => (
            <li key={kind} className="flex items-center gap-2">
              <Dot color={colors.kinds[kind]} hollow={kind === "missing"} />
              {label}
            </li>
          ))}
          {content.inPageLinks && (
            <li className="flex items-center gap-2">
              <span className="inline-block w-2.5 shrink-0 border-t-2 border-dotted" style={{ borderColor: colors.kinds.page }} aria-hidden />
              In-page link
            </li>
          )}
          {content.groups.map((group, i) => (
            <li key={i} className="flex items-center gap-2">
              <Dot color={group.color} />
              <span className="truncate">Group: {group.query}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
