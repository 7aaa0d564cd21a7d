// The timeline: pages appear one by one in the order they were created. Playing starts from an
// empty graph (so the layout grows from scratch), advances every 50 ms, and ends with the whole
// graph back.
import { useCallback, useEffect, useMemo, useState } from "react";
import { TIMELINE_STEP_MS, timelineFrame, timelineOrder, timelineStep } from "./timeline";
import type { GraphData } from "./types";

export type TimelinePhase = "off" | "playing" | "paused";

export interface Timeline {
  phase: TimelinePhase;
  /** Pages shown so far. */
  count: number;
  length: number;
  /** When the last shown page was created, or "" before the first. */
  lastCreated: string;
  /** The graph to show: the timeline's frame while it runs, else the whole graph. */
  shown: GraphData | null;
  /** Plays from the start when off; pauses or resumes otherwise. */
  toggle: () => void;
  stop: () => void;
}

export function useTimeline(data: GraphData | null): Timeline {
  const [phase, setPhase] = useState<TimelinePhase>("off");
  const [progress, setProgress] = useState(0);
  // The order is worked out only for a timeline, not for every graph shown.
  const active = phase !== "off";
  const order = useMemo(() => (data && active ? timelineOrder(data.nodes) : []), [data, active]);
  const length = order.length;
  const count = Math.min(length, Math.floor(progress));

  useEffect(() => {
    if (phase !== "playing") return;
    const step = timelineStep(length);
    const timer = setInterval(() => {
      setProgress((current) => current + step);
    }, TIMELINE_STEP_MS);
    return () => clearInterval(timer);
  }, [phase, length]);

  useEffect(() => {
    if (phase !== "off" && count >= length) setPhase("off");
  }, [phase, count, length]);

  const shown = useMemo(() => {
    if (!data) return null;
    return phase === "off" ? data : timelineFrame(data, order, count);
  }, [data, order, phase, count]);

  const toggle = useCallback(() => {
    setPhase((current) => {
      if (current === "off") {
        setProgress(0);
        return "playing";
      }
      return current === "playing" ? "paused" : "playing";
    });
  }, []);
  const stop = useCallback(() => setPhase("off"), []);

  const last = count > 0 ? order[count - 1].entry : undefined;
  const lastCreated = last ? last.createdAt || last.updatedAt : "";
  return { phase, count, length, lastCreated, shown, toggle, stop };
}
