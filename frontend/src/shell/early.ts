// The page's early script: a small plain script that the page runs before its stylesheet and
// the app's bundle, to start the `list_notes` request that Home's first load needs and to read
// the answer while the bundle is fetched, parsed and run. Home's first load takes the answer
// over through the transport's `takeEarlyCall`; nothing else reads it. It is a file of its own
// (the page policy allows no inline script) and imports nothing; the build wraps it in a
// function so that it leaves no names behind but the one below. The request it sends is the
// one the transport sends for a call without arguments.
const early: Record<string, Promise<Response>> = {};
const pending = fetch("/__ipc/list_notes", {
  method: "POST",
  headers: { "X-Quillnest-Invoke": "1", "Content-Type": "application/json" },
  body: "{}",
  credentials: "same-origin",
  cache: "no-store",
  keepalive: false,
}).then(async (response) => {
  const bodiless = response.status === 204 || response.status === 205 || response.status === 304;
  const body = bodiless ? null : await response.arrayBuffer();
  return new Response(body, { status: response.status, statusText: response.statusText, headers: response.headers });
});
// A failure is seen by whoever takes the request over, not reported as unhandled here.
pending.catch(() => {});
early.list_notes = pending;
(window as unknown as Record<string, unknown>).__QUILLNEST_EARLY__ = early;

export {};
