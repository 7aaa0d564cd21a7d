// The subjects or tags of Home's list as tiles, each opening its group of pages.
import type { Grouping } from "./derive";
import { plural } from "./derive";
import { BackIcon, SubjectIcon, TagIcon } from "./icons";

export interface GroupGridProps {
  groups: readonly { key: string; count: number }[];
  mode: Grouping;
  width: number;
  onOpen: (key: string) => void;
}

/** The name a group is shown under: its key, or the text of the records without one. */
export function groupName(mode: Grouping, key: string): string {
  return key === "" ? (mode === "subjects" ? "No subject" : "No tags") : key;
}

export function GroupGrid({ groups, mode, width, onOpen }: GroupGridProps) {
  const Icon = mode === "subjects" ? SubjectIcon : TagIcon;
  return (
    <div className={`grid gap-3 ${width >= 1024 ? "grid-cols-4" : width >= 640 ? "grid-cols-3" : "grid-cols-2"}`}>
      {groups.map((g) => {
        const name = groupName(mode, g.key);
        const tooltip = `Open the ${plural(g.count, "page")} ${mode === "subjects" ? "in" : "tagged"} "${name}"`;
        return (
          <button
            key={g.key}
            type="button"
            title={tooltip}
            onClick={() => onOpen(g.key)}
            className="qn-surface group flex flex-col items-start gap-2 rounded-2xl border p-4 text-left shadow-sm transition hover:-translate-y-0.5 hover:shadow-md focus-visible:ring-2 focus-visible:ring-blue-400 focus-visible:outline-none"
          >
            <Icon
              className={`h-6 w-6 ${g.key === "" ? "text-slate-300 dark:text-slate-600" : mode === "subjects" ? "text-emerald-500" : "text-indigo-500"}`}
            />
            <span className={`line-clamp-2 font-semibold ${g.key === "" ? "text-slate-500 dark:text-slate-400" : "text-slate-800 dark:text-slate-100"}`}>
              {name}
            </span>
            <span className="text-xs text-slate-500 dark:text-slate-400">{plural(g.count, "page")}</span>
          </button>
        );
      })}
    </div>
  );
}

export interface GroupHeaderProps {
  mode: Grouping;
  groupKey: string;
  pages: number;
  onLeave: () => void;
}

/** The title row of an open group, with the way back to the groups. */
export function GroupHeader({ mode, groupKey, pages, onLeave }: GroupHeaderProps) {
  const kind = mode === "subjects" ? "subject" : "tag";
  return (
    <div className="mb-3 flex items-center gap-2">
      <button
        type="button"
        title={`Back to ${kind}s (Esc)`}
        aria-label={`Back to ${kind}s`}
        onClick={onLeave}
        className="qn-surface rounded-lg border p-1.5 text-slate-600 hover:text-slate-900 dark:text-slate-300 dark:hover:text-white"
      >
        <BackIcon className="h-4 w-4" />
      </button>
      {mode === "subjects" ? <SubjectIcon className="h-5 w-5 text-emerald-500" /> : <TagIcon className="h-5 w-5 text-indigo-500" />}
      <h2 className="font-semibold text-slate-800 dark:text-slate-100" data-testid="group-title">
        {groupName(mode, groupKey)}
      </h2>
      {pages > 0 && <span className="text-sm text-slate-500 dark:text-slate-400">{plural(pages, "page")}</span>}
    </div>
  );
}
