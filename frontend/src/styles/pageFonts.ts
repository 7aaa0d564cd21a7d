// The web fonts offered for pages are not needed to draw Home, so their stylesheet (with its
// hundred-odd font declarations) is kept out of the main one and loaded once, after start-up.
// A view that shows page text may call `loadPageFonts` itself; the second call does nothing.
let loading: Promise<unknown> | null = null;

export function loadPageFonts(): Promise<unknown> {
  loading ??= import("./fonts.css").catch(() => {
    loading = null;
  });
  return loading;
}

/** Loads the page fonts when the window is next idle after `delayMs`. */
export function loadPageFontsSoon(delayMs = 1000): void {
  setTimeout(() => {
    if (typeof window.requestIdleCallback === "function") window.requestIdleCallback(() => void loadPageFonts(), { timeout: 2000 });
    else void loadPageFonts();
  }, delayMs);
}
