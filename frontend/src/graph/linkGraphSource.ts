// The host's link graph for the global graph view. It is first read while the window is idle
// after Home shows. A view requested before that answer came takes it, or asks as soon as it is
// requested (while its code loads); a view shown with an answer on hand draws it at once and
// asks the host a moment later; and the host is asked whenever the window gains focus. The
// last answer is kept for the window with its bytes, and an answer identical to it is known
// without being decoded again.
import { invokeCommandResponse, parseAnswer, readAnswerBytes } from "../api";
import type { GraphEntry } from "./types";

/** A request older than this is not taken as the answer for a view shown now. */
const FRESH_MS = 5000;

/** The request started ahead of a view, and whether its answer has come (or it failed). */
let early: { answer: Promise<GraphEntry[]>; at: number; settled: boolean } | null = null;
let last: { entries: GraphEntry[]; bytes: Uint8Array } | null = null;

/** Lets other tasks of the window run (a frame, input) before going on. */
const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * The answer's bytes, read a part at a time with other tasks of the window between the parts:
 * with thousands of pages the answer is megabytes, and it may arrive while the view animates.
 */
async function readInParts(response: Response): Promise<Uint8Array> {
  const reader = response.ok && response.body && typeof response.body.getReader === "function" ? response.body.getReader() : null;
  if (!reader) return (await readAnswerBytes(response, null)).bytes;
  const parts: Uint8Array[] = [];
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    length += value.length;
    await nextTask();
  }
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

/** Whether two answers hold the same bytes, compared a slice at a time between other tasks. */
export async function sameInParts(a: Uint8Array, b: Uint8Array): Promise<boolean> {
  if (a.length !== b.length) return false;
  // Both start their buffers (see readInParts), so whole 32-bit words can be compared.
  const words = a.byteOffset === 0 && b.byteOffset === 0 ? a.length >> 2 : 0;
  const wa = new Int32Array(a.buffer, 0, words);
  const wb = new Int32Array(b.buffer, 0, words);
  const SLICE = 1 << 16;
  for (let from = 0; from < words; from += SLICE) {
    const to = Math.min(words, from + SLICE);
    for (let i = from; i < to; i++) if (wa[i] !== wb[i]) return false;
    await nextTask();
  }
  for (let i = words * 4; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** One request to the host; the answer becomes the window's last one. */
async function request(): Promise<GraphEntry[]> {
  const response = await invokeCommandResponse("get_link_graph");
  const bytes = await readInParts(response);
  if (last && (await sameInParts(bytes, last.bytes))) return last.entries;
  const entries = parseAnswer<GraphEntry[]>(new TextDecoder().decode(bytes)) ?? [];
  last = { entries, bytes };
  return entries;
}

function startEarly(): void {
  const started = { answer: request(), at: Date.now(), settled: false };
  const settle = () => {
    started.settled = true;
  };
  started.answer.then(settle, settle);
  early = started;
}

/**
 * Starts asking the host, for the view about to be shown, unless the window has an answer (the
 * view draws it first and asks afterwards, see useGraphData) or a recent request is still on
 * its way (the one made while the window was idle): asking again then would only make the host
 * read every note again while the view is getting its first frame out.
 */
export function prefetchLinkGraph(): void {
  if (last || (early && !early.settled && Date.now() - early.at < FRESH_MS)) return;
  startEarly();
}

/** Reads the graph ahead, while the window is idle, unless it was read or is on the way. */
export function warmLinkGraph(): void {
  if (!last && !early) startEarly();
}

/** The host's answer: the early request when recent, else a new one. */
export function fetchLinkGraph(): Promise<GraphEntry[]> {
  const taken = early && Date.now() - early.at < FRESH_MS ? early.answer : request();
  early = null;
  return taken;
}

/** The last answer in this window, or null. */
export const lastLinkGraph = (): readonly GraphEntry[] | null => last?.entries ?? null;
