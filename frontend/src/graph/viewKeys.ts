// Which keys the graph view takes before anything else in the window.
export type GraphViewKey = "close" | "timeline" | null;

/** Where Space means something of its own (typing, pressing, choosing, switching). */
export function ownsSpace(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  if (target.closest("input, textarea, select, button, summary, [role='switch']")) return true;
  return false;
}

export function graphViewKey(
  event: { key: string; ctrlKey: boolean; metaKey: boolean; altKey: boolean; shiftKey: boolean; target: EventTarget | null },
  global: boolean,
  apple: boolean,
): GraphViewKey {
  if (event.key === "Escape") return "close";
  const primary = apple ? event.metaKey || event.ctrlKey : event.ctrlKey;
  if (global && primary && !event.shiftKey && !event.altKey && event.key.toLowerCase() === "g") return "close";
  if (event.key === " " && !event.ctrlKey && !event.metaKey && !event.altKey && !ownsSpace(event.target)) return "timeline";
  return null;
}
