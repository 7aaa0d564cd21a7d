import { describe, expect, it } from "vitest";
import { graphColors } from "./colors";
import { runEngine, type FromEngine, type ToEngine } from "./engineLink";
import { graphPayload } from "./payload";
import { readGraphSettings } from "./settings";
import { createSimulation, forcesFromSettings } from "./simulation";
import type { GraphLink } from "./types";

/** A connected pseudo-random graph: a spanning chain plus extra links. */
function sampleGraph(n: number) {
  const ids = Array.from({ length: n }, (_, i) => `n${i}`);
  const links: GraphLink[] = [];
  let seed = 11;
  const next = () => (seed = (seed * 48271) % 2147483647);
  for (let i = 1; i < n; i++) links.push({ source: ids[next() % i], target: ids[i], kind: "link" });
  for (let i = 0; i < n / 2; i++) links.push({ source: ids[next() % n], target: ids[next() % n], kind: "tag" });
  return { ids, links };
}

/**
 * An engine driven as a worker drives it: every message in and out goes through a structured
 * clone, frames come one by one, and a clock that runs fast splits ticks across frames.
 */
function engineAsInWorker(draws = false) {
  const out: FromEngine[] = [];
  let pending: (() => void) | null = null;
  let time = 0;
  const clock = {
    request: (callback: () => void) => ((pending = callback), 1),
    cancel: () => (pending = null),
    now: () => (time += 7),
  };
  // A context that takes every drawing call and does nothing with it.
  const ctx = draws ? (new Proxy({}, { get: () => () => {}, set: () => true }) as CanvasRenderingContext2D) : null;
  const receive = runEngine({ ctx, setSize() {} }, (message) => out.push(structuredClone(message)), { compact: false }, clock, true);
  const send = (message: ToEngine) => receive(structuredClone(message));
  const frames = (limit: number, until: (message: FromEngine) => boolean) => {
    for (let i = 0; i < limit && pending; i++) {
      const frame = pending;
      pending = null;
      frame();
      const found = out.find(until);
      if (found) return found;
    }
    return undefined;
  };
  return { send, frames, out };
}

describe("the engine behind messages", () => {
  it("settles to exactly the positions of the simulation run whole tick by whole tick", () => {
    const settings = readGraphSettings("global", null);
    const { ids, links } = sampleGraph(600);
    const { send, frames } = engineAsInWorker();
    send({ type: "colors", colors: graphColors(false, "#3b82f6") });
    send({ type: "resize", width: 800, height: 600, dpr: 1 });
    send({ type: "settings", settings });
    send({ type: "data", graph: graphPayload(ids.map((id) => ({ id, label: id, kind: "page", degree: 0 })), links), remembered: null });
    const remembered = frames(20000, (message) => message.type === "remember");
    expect(remembered?.type).toBe("remember");

    const direct = createSimulation(forcesFromSettings(settings));
    direct.setGraph(ids, links);
    let ticks = 0;
    while (direct.running) {
      direct.tick();
      ticks++;
    }
    expect(ticks).toBeGreaterThan(250);
    if (remembered?.type !== "remember") return;
    expect(remembered.ids).toEqual(ids);
    expect(Array.from(remembered.xs)).toEqual(direct.nodes.map((node) => node.x));
    expect(Array.from(remembered.ys)).toEqual(direct.nodes.map((node) => node.y));
  }, 30000);

  it("starts from remembered positions, reports the settled state and opens clicked nodes only", () => {
    const settings = readGraphSettings("global", null);
    const { send, frames, out } = engineAsInWorker(true);
    send({ type: "colors", colors: graphColors(false, "#3b82f6") });
    send({ type: "resize", width: 400, height: 400, dpr: 1 });
    send({ type: "settings", settings });
    const nodes = [
      { id: "a", label: "A", kind: "page" as const, degree: 1 },
      { id: "missing:x", label: "Missing page", kind: "missing" as const, degree: 1 },
    ];
    const remembered = { ids: ["a", "missing:x"], xs: Float64Array.of(-300, 300), ys: Float64Array.of(0, 0) };
    send({ type: "data", graph: graphPayload(nodes, []), remembered });
    expect(frames(1, (message) => message.type === "drawn")).toBeDefined();
    frames(2000, (message) => message.type === "settled" && message.value);
    const first = out.findIndex((message) => message.type === "settled");
    expect(out[first]).toEqual({ type: "settled", value: false });
    const clicks = (sx: number) => {
      out.length = 0;
      send({ type: "down", sx, sy: 200 });
      send({ type: "up" });
      return out.filter((message) => message.type === "open");
    };
    // The view fits the two nodes: a at the left margin, the missing page at the right one.
    const left = 60;
    const right = 400 - left;
    frames(400, () => false);
    expect(clicks(left + 1)).toEqual([{ type: "open", id: "a" }]);
    expect(clicks(right - 1)).toEqual([]);
    expect(clicks(200)).toEqual([]);
  });
});
