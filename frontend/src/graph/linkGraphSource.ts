// The host's link graph for the global graph view: asked for as soon as the view is requested
// (while its code loads), and the last answer kept for the window, so that a reopened graph
// draws at once while the host is asked again.
import { getLinkGraph } from "../api";
import type { GraphEntry } from "./types";

/** A request older than this is not taken as the answer for a view shown now. */
const FRESH_MS = 5000;

let early: { answer: Promise<GraphEntry[]>; at: number } | null = null;
let last: readonly GraphEntry[] | null = null;

/** Starts asking the host, for the view about to be shown. */
export function prefetchLinkGraph(): void {
  const answer = getLinkGraph();
  answer.catch(() => {});
  early = { answer, at: Date.now() };
}

/** The host's answer: the early request when recent, else a new one. */
export function fetchLinkGraph(): Promise<GraphEntry[]> {
  const taken = early && Date.now() - early.at < FRESH_MS ? early.answer : getLinkGraph();
  early = null;
  return taken.then((entries) => {
    last = entries;
    return entries;
  });
}

/** The last answer in this window, or null. */
export const lastLinkGraph = (): readonly GraphEntry[] | null => last;
