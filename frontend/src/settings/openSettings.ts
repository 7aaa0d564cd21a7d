// How any view opens Settings: the window event `quillnest:open-settings`, answered by the
// settings host that the shell mounts once. The host also records whether the dialog is shown,
// so that views beneath it leave the keys it takes (Escape, Ctrl+S…) to it.
export const OPEN_SETTINGS = "quillnest:open-settings";
export const CLOSE_SETTINGS = "quillnest:close-settings";

let shown = false;

export function openSettings(): void {
  window.dispatchEvent(new Event(OPEN_SETTINGS));
}

/** Closes the dialog when it is shown (Ctrl+W in a view beneath it). */
export function closeSettings(): void {
  window.dispatchEvent(new Event(CLOSE_SETTINGS));
}

/** True while the Settings dialog is shown in this window. */
export function settingsShown(): boolean {
  return shown;
}

/** Called by the settings host whenever the dialog is shown or hidden. */
export function markSettingsShown(value: boolean): void {
  shown = value;
}
