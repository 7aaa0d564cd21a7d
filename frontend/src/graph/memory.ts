// The window's one memory of graph layouts, and the host's saved global layout read once per
// window. Saving and loading the layout fail silently: the user can do nothing about them.
import { KEYS, loadGraphLayout, saveGraphLayout, schedulePrefsSave } from "../api";
import { GLOBAL_LAYOUT_KEY, LayoutMemory, layoutFromText } from "./layout";

export const layoutMemory = new LayoutMemory((text) => {
  saveGraphLayout(text).catch(() => {});
});

let globalLoad: Promise<void> | null = null;
let globalLoaded = false;

/** Whether the host's saved global layout has been read in this window. */
export const globalLayoutLoaded = (): boolean => globalLoaded;

/** Drops the layout that older versions kept among the preferences. */
function removeObsoleteLayout(): void {
  try {
    if (localStorage.getItem(KEYS.graphLayout) === null) return;
    localStorage.removeItem(KEYS.graphLayout);
    schedulePrefsSave();
  } catch {
    /* storage unavailable */
  }
}

/**
 * Reads the host's saved global layout the first time the window opens the global graph;
 * positions already remembered in this window win.
 */
export function loadGlobalLayout(): Promise<void> {
  globalLoad ??= (async () => {
    removeObsoleteLayout();
    try {
      const positions = layoutFromText(await loadGraphLayout());
      if (positions.size && !layoutMemory.get(GLOBAL_LAYOUT_KEY)) layoutMemory.adopt(GLOBAL_LAYOUT_KEY, positions);
    } catch {
      /* nothing saved that can be read */
    }
    globalLoaded = true;
  })();
  return globalLoad;
}
