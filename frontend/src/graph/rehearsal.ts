// A rehearsal of the graph engine on a made-up graph, run by a waiting worker while the window
// is idle: the first real graph then finds the engine's code (placing, ticking, drawing)
// compiled and warm instead of paying for it while the user waits for the first frame. Nothing
// of the rehearsal is kept: its engine and canvas are dropped when it ends.
import { graphColors } from "./colors";
import { GraphEngine, type Surface } from "./engine";
import type { GraphPayload } from "./payload";
import { defaultGraphSettings } from "./settings";

/** A graph of `count` pages, each linking to one or two earlier ones (average degree about 3). */
export function rehearsalGraph(count: number): GraphPayload {
  const sources: number[] = [];
  const targets: number[] = [];
  let seed = 12345;
  const next = (below: number) => {
    seed = (seed * 1103515245 + 12345) >>> 0;
    return Math.floor((seed / 4294967296) * below);
  };
  for (let i = 1; i < count; i++) {
    sources.push(i);
    targets.push(next(i));
    if (i > 1 && next(2) === 0) {
      sources.push(i);
      targets.push(next(i));
    }
  }
  const ids = Array.from({ length: count }, (_, i) => `rehearsal-${i}`);
  const degrees = new Int32Array(count);
  for (let l = 0; l < sources.length; l++) {
    degrees[sources[l]]++;
    degrees[targets[l]]++;
  }
  return {
    ids,
    labels: ids.map((_, i) => `Page ${i}`),
    kinds: new Uint8Array(count),
    degrees,
    colors: null,
    sources: Int32Array.from(sources),
    targets: Int32Array.from(targets),
    dotted: Uint8Array.from(sources, () => 1),
  };
}

const noEvents = { open() {}, cursor() {}, drawn() {}, settled() {}, remember() {} };

/**
 * An engine on `surface` over a made-up graph of `count` nodes for `frames` frames (the
 * starting positions drawn, then slices of layout, each drawn), one step at a time, so that a
 * worker can stop between steps as soon as a real canvas arrives.
 */
export function* rehearsalSteps(surface: Surface, count = 2000, frames = 3, now: () => number = () => performance.now()): Generator<void> {
  const engine = new GraphEngine(surface, noEvents, { compact: false }, true, now);
  engine.setSettings(defaultGraphSettings("global"));
  engine.setColors(graphColors(false, "#3b82f6"));
  engine.resize(1280, 800, 1);
  const graph = rehearsalGraph(count);
  yield;
  engine.setData(graph, null);
  for (let i = 0; i < frames; i++) {
    yield;
    engine.frame();
  }
}

/** The whole rehearsal at once. */
export function rehearse(surface: Surface, count?: number, frames?: number, now?: () => number): void {
  for (const _ of rehearsalSteps(surface, count, frames, now));
}
