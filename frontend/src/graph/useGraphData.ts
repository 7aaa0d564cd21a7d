// The host's link graph while a graph view is shown: asked for when shown and again whenever
// the window gains focus; an answer equal to the one shown keeps the shown data (and layout).
import { useEffect, useState } from "react";
import { errorText, getLinkGraph } from "../api";
import { sameGraphEntries } from "./layout";
import type { GraphEntry } from "./types";

export function useGraphData(): { entries: readonly GraphEntry[] | null; error: string } {
  const [entries, setEntries] = useState<readonly GraphEntry[] | null>(null);
  const [error, setError] = useState("");
  useEffect(() => {
    let alive = true;
    let serial = 0;
    const load = () => {
      const mine = ++serial;
      getLinkGraph()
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
  }, []);
  return { entries, error };
}
