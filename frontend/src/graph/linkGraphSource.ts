// The host's link graph for the global graph view. It is first read while the window is idle
// after Home shows, then asked for again as soon as the view is requested (while its code
// loads) and whenever it is shown or the window gains focus. The last answer is kept for the
// window with its bytes, so a view draws at once from it while the host is asked, and an answer
// identical to it is known without being decoded again.
import { invokeCommandResponse, parseAnswer, readAnswerBytes } from "../api";
import type { GraphEntry } from "./types";

/** A request older than this is not taken as the answer for a view shown now. */
const FRESH_MS = 5000;

let early: { answer: Promise<GraphEntry[]>; at: number } | null = null;
let last: { entries: GraphEntry[]; bytes: Uint8Array } | null = null;

/** One request to the host; the answer becomes the window's last one. */
async function request(): Promise<GraphEntry[]> {
  const response = await invokeCommandResponse("get_link_graph");
  const { bytes, same } = await readAnswerBytes(response, last?.bytes ?? null);
  if (same && last) return last.entries;
  const entries = parseAnswer<GraphEntry[]>(new TextDecoder().decode(bytes)) ?? [];
  last = { entries, bytes };
  return entries;
}

function startEarly(): void {
  const answer = request();
  answer.catch(() => {});
  early = { answer, at: Date.now() };
}

/** Starts asking the host, for the view about to be shown. */
export function prefetchLinkGraph(): void {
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
