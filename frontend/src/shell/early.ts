// The page's early script: it runs as soon as it arrives, before the app's bundle has been
// fetched, parsed and run, and starts the `list_notes` request that Home's first load needs,
// so that the answer travels while the bundle loads. Home's first load takes the request over
// through the transport's `takeEarlyCall`; nothing else reads it. It is a script of its
// own (the page policy allows no inline script) and imports nothing, so it stays a few hundred
// bytes; the request it sends is the one the transport sends for a call without arguments.
const early: Record<string, Promise<Response>> = {};
const pending = fetch("/__ipc/list_notes", {
  method: "POST",
  headers: { "X-Quillnest-Invoke": "1", "Content-Type": "application/json" },
  body: "{}",
  credentials: "same-origin",
  cache: "no-store",
  keepalive: false,
});
// A failure is seen by whoever takes the request over, not reported as unhandled here.
pending.catch(() => {});
early.list_notes = pending;
(window as unknown as Record<string, unknown>).__QUILLNEST_EARLY__ = early;

export {};
