// The host's link graph while a graph view is shown: asked for when shown and again whenever
// the window gains focus; an answer equal to the one shown keeps the shown data (and layout).
// The global graph starts from the window's last answer, when there is one, while it asks.
import { useEffect, useState } from "react";
import { errorText, getLinkGraph } from "../api";
import { sameGraphEntries } from "./layout";
import { fetchLinkGraph, lastLinkGraph } from "./linkGraphSource";
import type { GraphEntry } from "./types";

export function useGraphData(global = false): { entries: readonly GraphEntry[] | null; error: string } {
  const [entries, setEntries] = useState<readonly GraphEntry[] | null>(() => (global ? lastLinkGraph() : null));
  const [error, setError] = useState("");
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
    load();
    window.addEventListener("focus", load);
    return () => {
      alive = false;
      window.removeEventListener("focus", load);
    };
  }, [global]);
  return { entries, error };
}
