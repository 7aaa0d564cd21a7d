// The graph on a canvas that fills its parent. The live part (simulation, view, input, drawing)
// is a controller object made once per canvas; this component hands it its props.
import { useEffect, useLayoutEffect, useRef } from "react";
import { GraphCanvasController } from "./controller";
import { layoutMemory } from "./memory";
import type { GraphData, GraphNode, GraphSettings } from "./types";

export interface GraphCanvasProps {
  data: GraphData;
  settings: GraphSettings;
  centerId?: string;
  onOpen: (node: GraphNode) => void;
  compact?: boolean;
  /** Each increase lays the graph out again from scratch. */
  animateKey?: number;
  /** Where positions are remembered; none while a timeline plays. */
  layoutKey?: string;
}

export function GraphCanvas({ data, settings, centerId, onOpen, compact = false, animateKey = 0, layoutKey }: GraphCanvasProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const controller = useRef<GraphCanvasController | null>(null);
  const options = { compact, centerId, onOpen };
  const optionsRef = useRef(options);
  optionsRef.current = options;

  useLayoutEffect(() => {
    const made = new GraphCanvasController(canvasRef.current!, layoutMemory, {
      ...optionsRef.current,
      onOpen: (node) => optionsRef.current.onOpen(node),
    });
    controller.current = made;
    return () => {
      made.destroy();
      controller.current = null;
    };
  }, []);

  useLayoutEffect(() => {
    controller.current?.setOptions({ compact, centerId, onOpen: (node) => optionsRef.current.onOpen(node) });
  }, [compact, centerId]);

  useLayoutEffect(() => {
    controller.current?.setSettings(settings);
  }, [settings]);

  useLayoutEffect(() => {
    controller.current?.setData(data, layoutKey);
  }, [data, layoutKey]);

  const lastAnimateKey = useRef(animateKey);
  useEffect(() => {
    if (animateKey > lastAnimateKey.current) controller.current?.rearrange();
    lastAnimateKey.current = animateKey;
  }, [animateKey]);

  return <canvas ref={canvasRef} role="img" className="block h-full w-full touch-none select-none" data-testid="graph-canvas" />;
}
