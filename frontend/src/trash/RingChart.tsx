// The ring chart of storage use by category; the active category's segment moves outward.
import { formatBytes, type StorageUsage } from "../api";
import { CIRCUMFERENCE, EMPTY_RING, RING, lookOf, ringSegments, segmentOffset, shareText } from "./usage";

interface Props {
  usage: StorageUsage;
  active: string | null;
  dark: boolean;
}

/** "Storage by category. Total 3 KB. Pages 1 KB, Notebooks 0 B, …." */
export function ringDescription(usage: StorageUsage): string {
  const parts = usage.categories.map((c) => `${lookOf(c.id).label} ${formatBytes(c.bytes)}`);
  return `Storage by category. Total ${formatBytes(usage.total)}. ${parts.join(", ")}.`;
}

export function RingChart({ usage, active, dark }: Props) {
  const segments = ringSegments(usage);
  const c = RING.size / 2;
  const activeCategory = usage.categories.find((x) => x.id === active) ?? null;
  const single = segments.length === 1;
  return (
    <svg viewBox={`0 0 ${RING.size} ${RING.size}`} className="h-44 w-44 shrink-0 overflow-visible" role="img" aria-label={ringDescription(usage)} data-testid="ring-chart">
      {segments.length === 0 && <circle cx={c} cy={c} r={RING.radius} fill="none" stroke={dark ? EMPTY_RING.dark : EMPTY_RING.light} strokeWidth={RING.stroke} />}
      {segments.map((segment) => {
        const on = segment.id === active;
        const offset = segmentOffset(segment);
        const look = lookOf(segment.id);
        const transform = on ? (single ? "scale(1.06)" : `translate(${offset.x}px, ${offset.y}px)`) : "none";
        return (
          <g key={segment.id} className="ring-segment" style={{ transform, transformOrigin: `${c}px ${c}px`, filter: on ? "drop-shadow(0 3px 5px rgb(15 23 42 / 0.28))" : "none" }} data-segment={segment.id}>
            <circle
              cx={c}
              cy={c}
              r={RING.radius}
              fill="none"
              stroke={dark ? look.dark : look.light}
              strokeWidth={RING.stroke}
              strokeDasharray={`${segment.length} ${CIRCUMFERENCE - segment.length}`}
              strokeDashoffset={-segment.start}
              transform={`rotate(-90 ${c} ${c})`}
            />
          </g>
        );
      })}
      <text x={c} y={c - 12} textAnchor="middle" className="fill-slate-500 text-[12px] dark:fill-slate-400">
        {activeCategory ? lookOf(activeCategory.id).label : "Total"}
      </text>
      <text x={c} y={c + 9} textAnchor="middle" className="fill-slate-900 text-[20px] font-bold dark:fill-slate-100">
        {formatBytes(activeCategory ? activeCategory.bytes : usage.total)}
      </text>
      {activeCategory && (
        <text x={c} y={c + 27} textAnchor="middle" className="fill-slate-500 text-[11px] dark:fill-slate-400">
          {shareText(activeCategory.bytes, usage.total)} of total
        </text>
      )}
    </svg>
  );
}
