// The page zoom: a number in the CSS variable --page-zoom on the page (default 1). Pointer
// distances measured on the page are divided by it.
export function pageZoom(el: Element | null): number {
  if (!el) return 1;
  const raw = getComputedStyle(el).getPropertyValue("--page-zoom").trim();
  const z = Number(raw);
  return raw && Number.isFinite(z) && z > 0 ? z : 1;
}
