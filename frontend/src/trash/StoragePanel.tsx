// The Storage tab: the Recycle Bin entry, the total size and the ring chart with its legend.
import { useCallback, useEffect, useState } from "react";
import { errorText, formatBytes, getStorageUsage, listTrash, type StorageUsage } from "../api";
import { useDarkScheme } from "../ui/useDarkScheme";
import { BinIcon } from "./icons";
import { plural, type BinItem } from "./items";
import { RecycleBinDialog } from "./RecycleBinDialog";
import { RingChart } from "./RingChart";
import { lookOf, shareText } from "./usage";

type Usage = { state: "loading" } | { state: "error"; message: string } | { state: "ready"; usage: StorageUsage };

export function StoragePanel({ onNotesChanged }: { onNotesChanged: () => void }) {
  const [usage, setUsage] = useState<Usage>({ state: "loading" });
  const [message, setMessage] = useState<string | null>(null);
  const [bin, setBin] = useState<BinItem[] | null>(null);
  const [active, setActive] = useState<string | null>(null);
  const dark = useDarkScheme();

  const load = useCallback(
    () =>
      getStorageUsage()
        .then((value) => setUsage({ state: "ready", usage: value }))
        .catch((reason) => setUsage({ state: "error", message: errorText(reason) })),
    [],
  );
  useEffect(() => {
    void load();
  }, [load]);

  const openBin = async () => {
    try {
      const items = (await listTrash()) as BinItem[];
      if (items.length === 0) setMessage("The Recycle Bin is empty.");
      else {
        setMessage(null);
        setBin(items);
      }
    } catch (reason) {
      setMessage(errorText(reason));
    }
  };

  if (usage.state === "loading") return <p className="text-sm text-slate-500 dark:text-slate-400">Calculating…</p>;
  if (usage.state === "error") return <p role="alert" className="text-sm text-red-600 dark:text-red-400">{usage.message}</p>;
  const { path, total, categories } = usage.usage;
  const trash = categories.find((c) => c.id === "trash");
  const binLine = message ?? (trash && trash.count > 0 ? `${plural(trash.count, "deleted item")} · ${formatBytes(trash.bytes)}` : "Nothing deleted");

  return (
    <div className="space-y-4" data-testid="storage-panel">
      <button
        type="button"
        onClick={() => void openBin()}
        className="flex w-full items-center gap-3 rounded-xl border border-slate-200 bg-white px-4 py-3 text-left hover:bg-slate-50 dark:border-slate-700 dark:bg-slate-800/60 dark:hover:bg-slate-800"
        data-testid="open-recycle-bin"
      >
        <span className="flex h-9 w-9 items-center justify-center rounded-lg bg-pink-50 text-pink-600 dark:bg-pink-950/40 dark:text-pink-300">
          <BinIcon className="h-5 w-5" />
        </span>
        <span className="min-w-0 flex-1">
          <span className="block text-sm font-medium text-slate-900 dark:text-slate-100">Recycle Bin</span>
          <span className="block truncate text-xs text-slate-500 dark:text-slate-400" data-testid="recycle-bin-line">{binLine}</span>
        </span>
        <span className="text-lg text-slate-400" aria-hidden>›</span>
      </button>

      <div className="flex items-center gap-3 rounded-xl border border-slate-200 px-4 py-3 dark:border-slate-700">
        <div className="min-w-0 flex-1">
          <div className="text-sm font-medium text-slate-900 dark:text-slate-100">Total size on disk</div>
          <div className="truncate text-xs text-slate-500 dark:text-slate-400" title={path}>{path}</div>
        </div>
        <div className="text-sm font-semibold text-slate-900 dark:text-slate-100" data-testid="storage-total">{formatBytes(total)}</div>
      </div>

      <div className="flex flex-wrap items-center gap-6 px-1">
        <RingChart usage={usage.usage} active={active} dark={dark} />
        <ul className="min-w-[14rem] flex-1 space-y-0.5">
          {categories.map((category) => {
            const look = lookOf(category.id);
            return (
              <li
                key={category.id}
                tabIndex={0}
                title={look.hint}
                onMouseEnter={() => setActive(category.id)}
                onMouseLeave={() => setActive(null)}
                onFocus={() => setActive(category.id)}
                onBlur={() => setActive(null)}
                className={`grid grid-cols-[0.75rem_minmax(0,1fr)_auto_3rem] items-center gap-2.5 rounded-lg px-2 py-1.5 text-sm outline-none focus-visible:ring-2 focus-visible:ring-blue-400 ${active === category.id ? "bg-slate-100 dark:bg-slate-800" : ""}`}
                data-testid={`legend-${category.id}`}
              >
                <span className="h-3 w-3 rounded-sm" style={{ backgroundColor: dark ? look.dark : look.light }} />
                <span className="min-w-0">
                  <span className="block truncate font-medium text-slate-800 dark:text-slate-100">{look.label}</span>
                  <span className="block text-xs text-slate-500 dark:text-slate-400">
                    {category.count} {category.count === 1 ? look.unit[0] : look.unit[1]}
                  </span>
                </span>
                <span className="text-right text-slate-700 tabular-nums dark:text-slate-200" data-testid="legend-size">{formatBytes(category.bytes)}</span>
                <span className="text-right text-xs text-slate-500 tabular-nums dark:text-slate-400">{shareText(category.bytes, total)}</span>
              </li>
            );
          })}
        </ul>
      </div>

      <p className="text-xs leading-relaxed text-slate-500 dark:text-slate-400">
        Pages are the ones outside a notebook; Notebooks include the pages inside them. Deleted items stay in the Recycle Bin, and keep counting here, until you delete them or 30 days pass.
      </p>

      {bin && (
        <RecycleBinDialog
          initial={bin}
          onClose={() => setBin(null)}
          onChanged={() => {
            void load().then(onNotesChanged);
          }}
        />
      )}
    </div>
  );
}
