// The update state of this window: one store, outside the Settings dialog, so a download goes
// on while the dialog is closed and every view showing it sees the same state.
import { checkForUpdate, downloadUpdate, installUpdate, type DownloadProgress, type UpdateInfo } from "../api";

export type UpdateState =
  | { status: "idle" }
  | { status: "checking" }
  | { status: "latest"; version: string }
  | { status: "manual"; version: string; url?: string }
  | { status: "downloading"; version: string; received: number; total: number }
  | { status: "ready"; version: string; note?: string }
  | { status: "installing"; version: string }
  | { status: "error"; message: string };

export interface UpdateHost {
  check: () => Promise<UpdateInfo>;
  download: (onProgress: (progress: DownloadProgress) => void) => Promise<unknown>;
  install: () => Promise<unknown>;
}

/** The text of a failure: a string as it is, an error's message, else a fixed sentence. */
export function failureText(reason: unknown): string {
  if (typeof reason === "string") return reason;
  if (reason instanceof Error) return reason.message;
  if (reason && typeof reason === "object" && typeof (reason as { message?: unknown }).message === "string") {
    return (reason as { message: string }).message;
  }
  return "Something went wrong.";
}

export interface UpdateStore {
  get: () => UpdateState;
  subscribe: (listener: () => void) => () => void;
  start: () => Promise<void>;
  install: () => Promise<void>;
}

export function createUpdateStore(host: UpdateHost): UpdateStore {
  let state: UpdateState = { status: "idle" };
  const listeners = new Set<() => void>();
  const set = (next: UpdateState) => {
    state = next;
    for (const listener of [...listeners]) listener();
  };

  const start = async () => {
    if (state.status === "checking" || state.status === "downloading" || state.status === "installing") return;
    set({ status: "checking" });
    try {
      const info = await host.check();
      if (!info.updateAvailable) {
        set({ status: "latest", version: info.currentVersion });
        return;
      }
      if (!info.canInstall) {
        set({ status: "manual", version: info.latestVersion, ...(info.downloadUrl ? { url: info.downloadUrl } : {}) });
        return;
      }
      const version = info.latestVersion;
      set({ status: "downloading", version, received: 0, total: info.size });
      await host.download((p) => set({ status: "downloading", version, received: p.received, total: p.total }));
      set({ status: "ready", version });
    } catch (reason) {
      set({ status: "error", message: failureText(reason) });
    }
  };

  const install = async () => {
    if (state.status !== "ready") return;
    const version = state.version;
    set({ status: "installing", version });
    try {
      await host.install();
    } catch (reason) {
      set({ status: "ready", version, note: failureText(reason) });
    }
  };

  return {
    get: () => state,
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    start,
    install,
  };
}

/** The store of this window. */
export const updateStore = createUpdateStore({ check: checkForUpdate, download: downloadUpdate, install: installUpdate });

const MB = 1048576;
const mb = (bytes: number) => `${(bytes / MB).toFixed(1)} MB`;

export function downloadPercent(received: number, total: number): number {
  return total > 0 ? Math.round((received / total) * 100) : 0;
}

export interface UpdateView {
  text: string;
  button: string;
  /** What the button does; null when it is disabled. */
  action: "start" | "open" | "install" | null;
  error?: boolean;
}

/** The description line and the button of the "Latest version" row. */
export function updateView(state: UpdateState, host: string): UpdateView {
  switch (state.status) {
    case "idle":
      return { text: `Checks ${host} and downloads the newest version in the background.`, button: "Get latest version", action: "start" };
    case "checking":
      return { text: "Checking for a new version…", button: "Checking…", action: null };
    case "latest":
      return { text: `You're on the latest version (${state.version}).`, button: "Get latest version", action: "start" };
    case "manual":
      return {
        text: `Version ${state.version} is available. This copy of Quillnest can't update itself, so download it from ${host}.`,
        button: "Open download page",
        action: "open",
      };
    case "downloading":
      return {
        text: `Downloading version ${state.version}… ${downloadPercent(state.received, state.total)}% (${mb(state.received)} of ${mb(state.total)}). You can keep working.`,
        button: "Downloading…",
        action: null,
      };
    case "ready":
      return { text: `Version ${state.version} is downloaded. Quillnest will close, update, and reopen.`, button: "Restart to update", action: "install" };
    case "installing":
      return { text: "Starting the installer…", button: "Updating…", action: null };
    case "error":
      return { text: state.message, button: "Try again", action: "start", error: true };
  }
}
