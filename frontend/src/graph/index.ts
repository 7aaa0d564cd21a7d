export { buildGlobalGraph, buildLocalGraph, countDegrees } from "./build";
export { matchesQuery } from "./query";
export {
  readGraphSettings,
  writeGraphSettings,
  defaultGraphSettings,
  restoreDefaultSettings,
  nextGroupColor,
  GROUP_COLORS,
  GRAPH_SETTINGS_KEYS,
  GRAPH_SETTINGS_VERSION,
} from "./settings";
export { createSimulation, forcesFromSettings, ALPHA_MIN, ALPHA_DECAY } from "./simulation";
export type { Simulation, SimNode, SimLink, SimForces, KnownPosition, Bounds } from "./simulation";
export { timelineOrder, timelineDuration, timelineStep, timelineFrame } from "./timeline";
export { startPress, movePress, releaseOpens, DRAG_THRESHOLD } from "./pointer";
export type * from "./types";
export { LayoutMemory, layoutFromText, layoutToText, sameGraphEntries, localLayoutKey, GLOBAL_LAYOUT_KEY } from "./layout";
export { fitView, wheelFactor, zoomAt } from "./viewport";
export type { View } from "./viewport";
