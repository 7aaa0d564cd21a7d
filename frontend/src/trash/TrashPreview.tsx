// The preview of a deleted page or picture, shown over the Recycle Bin dialog.
import { useEffect, useState } from "react";
import { assetUrl, errorText, previewTrashItem } from "../api";
import { CloseIcon } from "./icons";
import { isImageAsset, previewText, shownTitle, type BinItem } from "./items";

type Loaded = { state: "loading" } | { state: "text"; text: string; truncated: boolean } | { state: "error"; message: string };

export function TrashPreview({ item, onClose }: { item: BinItem; onClose: () => void }) {
  const image = isImageAsset(item);
  const [loaded, setLoaded] = useState<Loaded>({ state: "loading" });

  useEffect(() => {
    if (image) return;
    let live = true;
    setLoaded({ state: "loading" });
    previewTrashItem(item.id)
      .then((preview) => live && setLoaded({ state: "text", text: previewText(String(preview.body ?? "")), truncated: !!preview.truncated }))
      .catch((reason) => live && setLoaded({ state: "error", message: errorText(reason) }));
    return () => {
      live = false;
    };
  }, [item.id, image]);

  let content;
  if (image) content = <img src={assetUrl(String(item.file ?? ""))} alt={shownTitle(item)} className="mx-auto max-h-[18rem] rounded-lg object-contain" />;
  else if (loaded.state === "loading") content = <p className="text-sm text-slate-500">Loading…</p>;
  else if (loaded.state === "error") content = <p className="text-sm text-red-600 dark:text-red-400">{loaded.message}</p>;
  else if (!loaded.text) content = <p className="text-sm italic text-slate-500">This page is empty.</p>;
  else
    content = (
      <p className="whitespace-pre-wrap break-words text-sm leading-relaxed text-slate-700 dark:text-slate-200">
        {loaded.text}
        {loaded.truncated && <span className="text-slate-400"> …</span>}
      </p>
    );

  return (
    <div
      className="absolute inset-0 z-10 flex items-center justify-center rounded-2xl bg-slate-900/30 p-6"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
      data-testid="trash-preview"
    >
      <div role="dialog" aria-label={shownTitle(item)} className="flex max-h-full w-full max-w-lg flex-col rounded-xl border border-slate-200 bg-white shadow-2xl dark:border-slate-700 dark:bg-slate-900">
        <div className="flex items-center justify-between gap-2 border-b border-slate-100 px-4 py-2.5 dark:border-slate-800">
          <h3 className="truncate text-sm font-semibold text-slate-900 dark:text-slate-100">{shownTitle(item)}</h3>
          <button type="button" title="Close preview" aria-label="Close preview" onClick={onClose} className="rounded-md p-1 text-slate-400 hover:bg-slate-100 hover:text-slate-700 dark:hover:bg-slate-800 dark:hover:text-slate-200">
            <CloseIcon className="h-4 w-4" />
          </button>
        </div>
        <div className="min-h-0 overflow-y-auto px-4 py-3">{content}</div>
      </div>
    </div>
  );
}
