// The zoom badge: a small dark pill at the top centre with the factor in percent; it fades
// out 900 ms after the last change.
import { useEffect, useState } from "react";
import { onZoomBadge } from "./zoom";

export function ZoomBadge() {
  const [state, setState] = useState<{ factor: number; visible: boolean; serial: number }>({ factor: 1, visible: false, serial: 0 });
  useEffect(() => onZoomBadge((factor) => setState((s) => ({ factor, visible: true, serial: s.serial + 1 }))), []);
  useEffect(() => {
    if (!state.visible) return;
    const timer = setTimeout(() => setState((s) => ({ ...s, visible: false })), 900);
    return () => clearTimeout(timer);
  }, [state.serial, state.visible]);
  return (
    <div
      data-testid="zoom-badge"
      aria-hidden={!state.visible}
      className={`pointer-events-none fixed top-3 left-1/2 z-[70] -translate-x-1/2 rounded-full bg-slate-900/90 px-3 py-1 text-xs font-semibold text-white shadow-lg tabular-nums ${
        state.visible ? "opacity-100" : "opacity-0 transition-opacity duration-300"
      }`}
    >
      {Math.round(state.factor * 100)}%
    </div>
  );
}
