// The page's early script: a small plain script that the page runs before its stylesheet and
// the app's bundle, to start the `list_notes` request that Home's first load needs and to read
// and parse the answer while it arrives and while the bundle is fetched, parsed and run (time
// in which the page would otherwise wait). It does nothing else: whatever it ran at once
// would hold the page's parser, and with it the stylesheet and the app's start. Home's first
// load takes the answer over through the transport's `takeEarlyAnswer`; nothing else reads
// it. It is a file of its own (the page policy allows no inline script) and imports nothing
// from the app's bundle; the build wraps it in a function so that it leaves no names behind
// but the one below. The request it sends is the one the transport sends for a call without
// arguments.
import type { EarlyAnswer } from "../api/transport";
import { RecordListReader } from "./listReader";

const early: Record<string, Promise<EarlyAnswer>> = {};
const pending = fetch("/__ipc/list_notes", {
  method: "POST",
  headers: { "X-Quillnest-Invoke": "1", "Content-Type": "application/json" },
  body: "{}",
  credentials: "same-origin",
  cache: "no-store",
  keepalive: false,
}).then(async (response): Promise<EarlyAnswer> => {
  const answer: EarlyAnswer = { status: response.status, version: response.headers.get("X-Quillnest-Version"), bytes: null };
  const bodiless = response.status === 204 || response.status === 205 || response.status === 304;
  if (bodiless) return answer;
  const reader = response.body && typeof response.body.getReader === "function" ? response.body.getReader() : null;
  if (!response.ok || !reader) {
    answer.bytes = new Uint8Array(await response.arrayBuffer());
    return answer;
  }
  const list = new RecordListReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    list.push(value);
  }
  if (list.length > 0) {
    try {
      answer.value = list.finish();
    } catch {
      // Left to the taker, which parses the bytes again and reports the failure as a call would.
    }
  }
  // The bytes in one piece are wanted only to compare a later answer with this one, so they
  // are joined when first read rather than while Home waits for its first cards.
  let joined: Uint8Array | null = null;
  Object.defineProperty(answer, "bytes", { enumerable: true, get: () => (joined ??= list.bytes()) });
  return answer;
});
// A failure is seen by whoever takes the request over, not reported as unhandled here.
pending.catch(() => {});
early.list_notes = pending;
(window as unknown as Record<string, unknown>).__QUILLNEST_EARLY__ = early;

export {};
