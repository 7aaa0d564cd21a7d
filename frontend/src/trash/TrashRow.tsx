// One row of the Recycle Bin list.
import { assetUrl, formatBytes } from "../api";
import { EyeIcon, MediaIcon, NotebookIcon, PageIcon } from "./icons";
import { canPreview, daysLeft, daysLeftText, isImageAsset, plural, shownTitle, typeLabel, type BinItem } from "./items";

let dateFormat: Intl.DateTimeFormat | null = null;
export function deletedText(iso: string | undefined): string {
  const value = iso ?? "";
  const date = new Date(value);
  if (!value || Number.isNaN(date.getTime())) return value;
  dateFormat ??= new Intl.DateTimeFormat(undefined, { dateStyle: "medium", timeStyle: "short" });
  return dateFormat.format(date);
}

export const GRID = "grid grid-cols-[1.75rem_minmax(0,1fr)_4.5rem_9.5rem_4.5rem_4.5rem_2rem] items-center gap-2";

interface Props {
  item: BinItem;
  selected: boolean;
  onClick: (shift: boolean, toggle: boolean) => void;
  onToggle: () => void;
  onPreview: () => void;
}

export function TrashRow({ item, selected, onClick, onToggle, onPreview }: Props) {
  const title = shownTitle(item);
  const type = typeLabel(item);
  const notebook = item.kind === "folder";
  const second = [item.subject || "", notebook ? plural(item.pageCount ?? 0, "page") : ""].filter(Boolean).join(" · ");
  const icon = isImageAsset(item) ? (
    <img src={assetUrl(String(item.file ?? ""))} alt="" loading="lazy" className="h-8 w-8 shrink-0 rounded-md border border-slate-200 object-cover dark:border-slate-700" />
  ) : (
    <span className={`flex h-8 w-8 shrink-0 items-center justify-center rounded-md ${notebook ? "bg-violet-50 text-violet-600 dark:bg-violet-950/50 dark:text-violet-300" : item.kind === "asset" ? "bg-amber-50 text-amber-600 dark:bg-amber-950/40 dark:text-amber-300" : "bg-blue-50 text-blue-600 dark:bg-blue-950/50 dark:text-blue-300"}`}>
      {notebook ? <NotebookIcon className="h-4 w-4" /> : item.kind === "asset" ? <MediaIcon className="h-4 w-4" /> : <PageIcon className="h-4 w-4" />}
    </span>
  );
  return (
    <div
      role="row"
      aria-selected={selected}
      data-testid="trash-row"
      onClick={(event) => {
        event.stopPropagation();
        onClick(event.shiftKey, event.ctrlKey || event.metaKey);
      }}
      className={`${GRID} cursor-default select-none rounded-lg px-2 py-1.5 text-sm ${selected ? "bg-blue-50 dark:bg-blue-950/40" : "hover:bg-slate-50 dark:hover:bg-slate-800/60"}`}
    >
      <input
        type="checkbox"
        aria-label={`Select ${title}`}
        checked={selected}
        onClick={(event) => event.stopPropagation()}
        onChange={onToggle}
        className="h-4 w-4 accent-blue-600"
      />
      <div className="flex min-w-0 items-center gap-2.5">
        {icon}
        <div className="min-w-0">
          <div className="truncate font-medium text-slate-800 dark:text-slate-100" title={item.kind === "asset" ? String(item.original ?? "") : title}>
            {title}
          </div>
          {second && <div className="truncate text-xs text-slate-500 dark:text-slate-400">{second}</div>}
        </div>
      </div>
      <span className="text-slate-600 dark:text-slate-300">{type}</span>
      <span className="truncate text-slate-600 dark:text-slate-300">{deletedText(item.deletedAt)}</span>
      <span className="text-slate-600 dark:text-slate-300">{formatBytes(item.size ?? 0)}</span>
      <span className="text-slate-600 dark:text-slate-300">{daysLeftText(daysLeft(item.expiresAt))}</span>
      <span>
        {canPreview(item) && (
          <button
            type="button"
            title="Preview"
            aria-label={`Preview ${title}`}
            onClick={(event) => {
              event.stopPropagation();
              onPreview();
            }}
            className="rounded-md p-1 text-slate-400 hover:bg-slate-200/70 hover:text-slate-700 dark:hover:bg-slate-700 dark:hover:text-slate-200"
          >
            <EyeIcon className="h-4 w-4" />
          </button>
        )}
      </span>
    </div>
  );
}
