// Window events by which views tell each other about changes.
export const BACKGROUNDS_CHANGED = "quillnest:backgrounds-changed";
export const LINKS_PANEL_CHANGED = "quillnests:linksPanelChanged";

let backgroundVersion = 0;

/** Tells every background layer and preview to read the backgrounds again. */
export function notifyBackgroundsChanged(): void {
  backgroundVersion++;
  window.dispatchEvent(new Event(BACKGROUNDS_CHANGED));
}

/** The counter appended to background URLs so that a replaced image reloads. */
export function backgroundsVersion(): number {
  return backgroundVersion;
}
