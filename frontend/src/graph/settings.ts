import type { GraphGroup, GraphMode, GraphSections, GraphSettings } from "./types";

export const GRAPH_SETTINGS_VERSION = 3;
export const GRAPH_SETTINGS_KEYS: Record<GraphMode, string> = {
  global: "quillnests:graph",
  local: "quillnests:localGraph",
};

export const GROUP_COLORS = [
  "#2a78d6", "#eb6834", "#1baf7a", "#eda100", "#e87ba4", "#008300", "#6250d6", "#e34948",
] as const;

/** The colour a new group takes, cycling through the palette by the number of groups. */
export function nextGroupColor(groups: readonly GraphGroup[]): string {
  return GROUP_COLORS[groups.length % GROUP_COLORS.length];
}

const DEFAULT_OPEN: GraphSections = { filters: true, groups: false, display: false, forces: false };

export function defaultGraphSettings(mode: GraphMode): GraphSettings {
  const local = mode === "local";
  return {
    search: "",
    showTags: local,
    showSubjects: local,
    showAttachments: false,
    existingOnly: true,
    showOrphans: true,
    groups: [],
    showArrows: false,
    textFade: 0,
    nodeSize: 1,
    linkThickness: 1,
    centerForce: 0.5,
    repelForce: local ? 8 : 10,
    linkForce: 1,
    linkDistance: local ? 80 : 120,
    depth: 1,
    incoming: true,
    outgoing: true,
    neighborLinks: true,
    open: { ...DEFAULT_OPEN },
    version: GRAPH_SETTINGS_VERSION,
  };
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function readGroups(value: unknown): GraphGroup[] | undefined {
  if (!Array.isArray(value)) return undefined;
  return value
    .filter(isRecord)
    .map((group) => ({
      query: typeof group.query === "string" ? group.query : "",
      color: typeof group.color === "string" ? group.color : GROUP_COLORS[0],
    }));
}

/**
 * The settings of one mode from their stored JSON text: the stored fields over the mode's
 * defaults (a field of the wrong type keeps its default), the stored sections over the default
 * sections, the stored groups when present. Records from older versions are migrated: before
 * version 2 links to missing pages were shown, so "existing only" is switched on; before version 3
 * the local graph did not offer tags and subjects, so both are switched on there.
 */
export function readGraphSettings(mode: GraphMode, storedText: string | null | undefined): GraphSettings {
  const defaults = defaultGraphSettings(mode);
  let stored: unknown;
  try {
    stored = storedText ? JSON.parse(storedText) : undefined;
  } catch {
    return defaults;
  }
  if (!isRecord(stored)) return defaults;
  const result: GraphSettings = { ...defaults };
  const target = result as unknown as Record<string, unknown>;
  for (const [key, value] of Object.entries(stored)) {
    if (key === "open" || key === "groups" || !(key in defaults)) continue;
    const fallback = target[key];
    if (typeof value === typeof fallback && (typeof value !== "number" || Number.isFinite(value))) {
      target[key] = value;
    }
  }
  if (isRecord(stored.open)) {
    const open = { ...defaults.open };
    for (const key of Object.keys(open) as (keyof GraphSections)[]) {
      if (typeof stored.open[key] === "boolean") open[key] = stored.open[key] as boolean;
    }
    result.open = open;
  }
  result.groups = readGroups(stored.groups) ?? defaults.groups;
  const version = typeof stored.version === "number" ? stored.version : 1;
  if (version < 2) result.existingOnly = true;
  if (mode === "local" && version < 3) {
    result.showTags = true;
    result.showSubjects = true;
  }
  result.version = GRAPH_SETTINGS_VERSION;
  return result;
}

/** The whole record as stored; every change stores all fields at once. */
export function writeGraphSettings(settings: GraphSettings): string {
  return JSON.stringify({ ...settings, version: GRAPH_SETTINGS_VERSION });
}

/** The mode's defaults, keeping which sections are open. */
export function restoreDefaultSettings(mode: GraphMode, current: GraphSettings): GraphSettings {
  return { ...defaultGraphSettings(mode), open: { ...current.open } };
}
