// Updates: the running version and the update store's state with its one button.
import { useSyncExternalStore } from "react";
import { openExternal } from "../api";
import { APP_VERSION, INSTALL_PAGE, UPDATE_HOST } from "./buildInfo";
import { SettingRow } from "./rows";
import { updateStore, updateView, type UpdateStore } from "./updateStore";

export function UpdatesTab({ store = updateStore }: { store?: UpdateStore }) {
  const state = useSyncExternalStore(store.subscribe, store.get);
  const view = updateView(state, UPDATE_HOST);
  const act = () => {
    if (view.action === "start") void store.start();
    else if (view.action === "install") void store.install();
    else if (view.action === "open" && state.status === "manual") void openExternal(state.url ?? INSTALL_PAGE).catch(() => {});
  };
  const primary = view.action === "install" || view.action === "open";
  return (
    <div>
      <SettingRow title="Current version" description="The version of Quillnest you're running.">
        <span className="text-sm font-medium text-slate-700 tabular-nums dark:text-slate-200">{APP_VERSION}</span>
      </SettingRow>
      <div className="border-b border-slate-100 py-3.5 dark:border-slate-800">
        <div className="flex items-center justify-between gap-6">
          <div className="min-w-0">
            <div className="text-sm font-medium text-slate-900 dark:text-slate-100">Latest version</div>
            <div aria-live="polite" data-testid="update-text" className={`mt-0.5 text-xs leading-relaxed ${view.error ? "text-red-600 dark:text-red-400" : "text-slate-500 dark:text-slate-400"}`}>
              {view.text}
            </div>
            {state.status === "ready" && state.note && <div className="mt-1 text-xs text-amber-600 dark:text-amber-400">{state.note}</div>}
          </div>
          <button
            type="button"
            disabled={view.action === null}
            onClick={act}
            className={`shrink-0 rounded-lg px-3 py-1.5 text-sm font-semibold shadow-sm transition disabled:cursor-not-allowed disabled:opacity-60 ${
              primary ? "bg-blue-600 text-white hover:bg-blue-700" : "border border-slate-200 bg-white text-slate-800 hover:bg-slate-50 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-100 dark:hover:bg-slate-700"
            }`}
          >
            {view.button}
          </button>
        </div>
        {state.status === "downloading" && (
          <div className="mt-3 h-1 overflow-hidden rounded-full bg-slate-200 dark:bg-slate-700">
            <div className="h-full rounded-full bg-blue-600" style={{ width: `${state.total > 0 ? Math.min(100, (state.received / state.total) * 100) : 0}%` }} />
          </div>
        )}
      </div>
    </div>
  );
}
