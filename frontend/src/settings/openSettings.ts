// How any view opens Settings: the window event `quillnest:open-settings`, answered by the
// settings host that the shell mounts once.
export const OPEN_SETTINGS = "quillnest:open-settings";

export function openSettings(): void {
  window.dispatchEvent(new Event(OPEN_SETTINGS));
}
