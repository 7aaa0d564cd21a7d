// The label shown while a long body arrives in pieces, with the share placed so far. The share
// changes with every piece; it lives in a small source of its own so that only the label draws
// again, not the surface with its toolbar and menus.
import { useEffect, useState } from "react";

export interface ProgressSource {
  readonly value: number;
  set(value: number): void;
  /** Calls `fn` with every new value; returns the function that stops it. */
  listen(fn: (value: number) => void): () => void;
}

export function progressSource(): ProgressSource {
  const listeners = new Set<(value: number) => void>();
  let value = 0;
  return {
    get value() {
      return value;
    },
    set(next) {
      if (next === value) return;
      value = next;
      for (const fn of listeners) fn(value);
    },
    listen(fn) {
      listeners.add(fn);
      return () => void listeners.delete(fn);
    },
  };
}

export function LoadingLabel({ source }: { source: ProgressSource }) {
  const [percent, setPercent] = useState(source.value);
  useEffect(() => {
    setPercent(source.value);
    return source.listen(setPercent);
  }, [source]);
  return (
    <div className="qn-surface-loading" role="status" data-testid="surface-loading">
      Loading the rest of the page… {percent}%
    </div>
  );
}
