// The count of pages and notebooks in Home's corner ("3 of 10 pages" while a search or a group
// narrows the list).
export interface StatusPillProps {
  pages: number;
  allPages: number;
  notebooks: number;
  allNotebooks: number;
}

export function StatusPill({ pages, allPages, notebooks, allNotebooks }: StatusPillProps) {
  return (
    <div className="qn-surface pointer-events-none absolute right-4 bottom-4 flex items-center gap-2 rounded-full border px-3 py-1 text-xs text-slate-600 shadow-sm sm:right-6 dark:text-slate-300" data-testid="status-pill">
      <span>
        {pages !== allPages && `${pages} of `}
        {allPages} {allPages === 1 ? "page" : "pages"}
      </span>
      <span className="h-3 w-px bg-slate-300 dark:bg-slate-600" />
      <span>
        {notebooks !== allNotebooks && `${notebooks} of `}
        {allNotebooks} {allNotebooks === 1 ? "notebook" : "notebooks"}
      </span>
    </div>
  );
}
