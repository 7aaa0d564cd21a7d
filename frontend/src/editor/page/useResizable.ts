// A side column's width dragged by its edge, kept within limits, reset by a double click and
// remembered.
import { useCallback, useState } from "react";

export function useResizable(opts: { stored: number | null; fallback: number; clamp: (w: number, win: number) => number; save: (w: number | null) => void; fromRight?: boolean }) {
  const [width, setWidth] = useState<number>(() => (opts.stored ? opts.clamp(opts.stored, window.innerWidth) : opts.fallback));
  const start = useCallback(
    (event: React.PointerEvent) => {
      event.preventDefault();
      const x0 = event.clientX;
      const w0 = width;
      let last = w0;
      const move = (e: PointerEvent) => {
        const dx = e.clientX - x0;
        last = opts.clamp(opts.fromRight ? w0 - dx : w0 + dx, window.innerWidth);
        setWidth(last);
      };
      const up = () => {
        window.removeEventListener("pointermove", move);
        window.removeEventListener("pointerup", up);
        opts.save(last);
      };
      window.addEventListener("pointermove", move);
      window.addEventListener("pointerup", up);
    },
    [width, opts],
  );
  const reset = useCallback(() => {
    setWidth(opts.fallback);
    opts.save(null);
  }, [opts]);
  return { width, start, reset };
}
