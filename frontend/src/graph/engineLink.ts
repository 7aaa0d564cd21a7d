// The messages between the window and the graph engine, and the engine's side of them: the
// same plain messages drive it in a worker and in the window, and every one survives a
// structured clone, so both places see exactly the same input.
import type { GraphColors } from "./colors";
import { GraphEngine, type EngineOptions, type Surface } from "./engine";
import type { KnownPosition } from "./simulation";
import { listsToText, SAVE_MAX_NODES } from "./layout";
import type { GraphPayload, RememberedLayout } from "./payload";
import type { GraphSettings } from "./types";

export type ToEngine =
  | { type: "options"; options: EngineOptions }
  /** `remembered`: positions by id to start from when the engine has no positions yet. */
  | { type: "data"; graph: GraphPayload; remembered: RememberedLayout | null }
  | { type: "settings"; settings: GraphSettings }
  | { type: "colors"; colors: GraphColors }
  | { type: "rearrange" }
  | { type: "resize"; width: number; height: number; dpr: number }
  | { type: "down" | "move" | "dblclick"; sx: number; sy: number }
  | { type: "wheel"; sx: number; sy: number; factor: number }
  | { type: "up" | "leave" | "stop" };

export type FromEngine =
  | { type: "ready" }
  | { type: "open"; id: string }
  | { type: "cursor"; value: "pointer" | "grab" }
  | { type: "drawn" }
  | { type: "settled"; value: boolean }
  /** `text`: the positions as saved-layout text, made here so the window need not (null when too many). */
  | { type: "remember"; ids: string[]; xs: Float64Array; ys: Float64Array; text: string | null };

/** The first message to a worker: the canvas it draws on from now on. */
export interface EngineInit {
  type: "init";
  canvas: OffscreenCanvas;
  options: EngineOptions;
}

/** To a waiting worker: run the engine once on a made-up graph, so the first real one finds its code warm. */
export interface EngineRehearsal {
  type: "rehearse";
}

/** Animation frames and the time, where the engine runs. */
export interface FrameClock {
  request(callback: () => void): number;
  cancel(handle: number): void;
  now(): number;
}

export type Post = (message: FromEngine, transfer?: Transferable[]) => void;

/** Starts an engine drawing on `surface`; answers the function that takes its messages. */
export function runEngine(surface: Surface, post: Post, options: EngineOptions, clock: FrameClock, inWorker: boolean): (message: ToEngine) => void {
  const engine = new GraphEngine(
    surface,
    {
      open: (id) => post({ type: "open", id }),
      cursor: (value) => post({ type: "cursor", value }),
      drawn: () => post({ type: "drawn" }),
      settled: (value) => post({ type: "settled", value }),
      remember: (ids, xs, ys) => {
        const text = ids.length <= SAVE_MAX_NODES ? listsToText({ ids, xs, ys }) : null;
        post({ type: "remember", ids, xs, ys, text }, [xs.buffer, ys.buffer]);
      },
    },
    options,
    inWorker,
    () => clock.now(),
  );
  let handle = 0;
  let stopped = false;
  const frame = () => {
    if (stopped) return;
    handle = clock.request(frame);
    engine.frame();
  };
  handle = clock.request(frame);

  return (message) => {
    switch (message.type) {
      case "options":
        return engine.setOptions(message.options);
      case "data": {
        const layout = message.remembered;
        let remembered: Map<string, KnownPosition> | null = null;
        if (layout) {
          remembered = new Map();
          for (let i = 0; i < layout.ids.length; i++) remembered.set(layout.ids[i], { x: layout.xs[i], y: layout.ys[i] });
        }
        return engine.setData(message.graph, remembered);
      }
      case "settings":
        return engine.setSettings(message.settings);
      case "colors":
        return engine.setColors(message.colors);
      case "rearrange":
        return engine.rearrange();
      case "resize":
        return engine.resize(message.width, message.height, message.dpr);
      case "down":
        return engine.pointerDown(message.sx, message.sy);
      case "move":
        return engine.pointerMove(message.sx, message.sy);
      case "dblclick":
        return engine.doubleClick(message.sx, message.sy);
      case "wheel":
        return engine.wheel(message.sx, message.sy, message.factor);
      case "up":
        return engine.pointerUp();
      case "leave":
        return engine.pointerLeave();
      case "stop":
        stopped = true;
        clock.cancel(handle);
    }
  };
}
