// The host's link graph while a graph view is shown: asked for when shown and again whenever
// the window gains focus; an answer equal to the one shown keeps the shown data (and layout).
// The global graph starts from the window's last answer, when there is one, and asks a moment later.
import { useEffect, useRef, useState } from "react";
import { errorText, getLinkGraph } from "../api";
import { sameGraphEntries } from "./layout";
import { fetchLinkGraph, lastLinkGraph } from "./linkGraphSource";
import type { GraphEntry } from "./types";

/**
 * A global graph shown from the window's last answer asks the host this much later: reading
 * every note is processor work that would otherwise compete with the view's first frame.
 */
export const REFRESH_AFTER_MS = 500;

export function useGraphData(global = false): { entries: readonly GraphEntry[] | null; error: string } {
  const [entries, setEntries] = useState<readonly GraphEntry[] | null>(() => (global ? lastLinkGraph() : null));
  const [error, setError] = useState("");
  const onHand = useRef(entries !== null);
  useEffect(() => {
    let alive = true;
    let serial = 0;
    const load = () => {
      const mine = ++serial;
      (global ? fetchLinkGraph() : getLinkGraph())
        .then((next) => {
          if (!alive || mine !== serial) return;
          setError("");
          setEntries((previous) => (previous && sameGraphEntries(previous, next) ? previous : next));
        })
        .catch((reason) => {
          if (alive && mine === serial) setError(errorText(reason));
        });
    };
    const first = onHand.current ? window.setTimeout(load, REFRESH_AFTER_MS) : (load(), 0);
    window.addEventListener("focus", load);
    return () => {
      alive = false;
      window.clearTimeout(first);
      window.removeEventListener("focus", load);
    };
  }, [global]);
  return { entries, error };
}
