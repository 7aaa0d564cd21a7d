// The open page may hold unsaved text: moves the shell makes on its own (Ctrl+N for a new page)
// go through the page's leaving rules when it has registered them.
type Guard = (go: () => void) => void;
let guard: Guard | null = null;

export function setLeaveGuard(next: Guard | null): void {
  guard = next;
}

/** Runs `go` now, or once the open page lets it leave. */
export function leaveThen(go: () => void): void {
  if (guard) guard(go);
  else go();
}
