import type { GraphEntry } from "./types";

export interface Point {
  x: number;
  y: number;
}

export const GLOBAL_LAYOUT_KEY = "global";
export const SAVE_DELAY_MS = 800;
export const SAVE_MAX_NODES = 20000;

export const localLayoutKey = (centerId: string) => `local:${centerId}`;

/** The host's saved layout: each node id mapped to whole-number [x, y]. */
export function layoutToText(positions: ReadonlyMap<string, Point>): string {
  // Written entry by entry: faster than an object of thousands of keys, and an id such as
  // "__proto__" stays an ordinary key.
  const parts: string[] = [];
  for (const [id, point] of positions) {
    if (Number.isFinite(point.x) && Number.isFinite(point.y)) parts.push(`${JSON.stringify(id)}:[${Math.round(point.x)},${Math.round(point.y)}]`);
  }
  return `{${parts.join(",")}}`;
}

/** Positions from the host's saved text; anything unreadable is left out. */
export function layoutFromText(text: string): Map<string, Point> {
  const positions = new Map<string, Point>();
  let parsed: unknown;
  try {
    parsed = text ? JSON.parse(text) : null;
  } catch {
    return positions;
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return positions;
  for (const [id, value] of Object.entries(parsed)) {
    if (Array.isArray(value) && value.length === 2 && value.every((v) => typeof v === "number" && Number.isFinite(v))) {
      positions.set(id, { x: value[0], y: value[1] });
    }
  }
  return positions;
}

/** Positions as lists side by side, as the engine reports them. */
export interface PositionLists {
  ids: readonly string[];
  xs: ArrayLike<number>;
  ys: ArrayLike<number>;
}

/** The saved-layout text of positions given as lists (what `layoutToText` gives for them). */
export function listsToText({ ids, xs, ys }: PositionLists): string {
  const parts: string[] = [];
  for (let i = 0; i < ids.length; i++) {
    if (Number.isFinite(xs[i]) && Number.isFinite(ys[i])) parts.push(`${JSON.stringify(ids[i])}:[${Math.round(xs[i])},${Math.round(ys[i])}]`);
  }
  return `{${parts.join(",")}}`;
}

function listsToMap({ ids, xs, ys }: PositionLists): Map<string, Point> {
  const positions = new Map<string, Point>();
  for (let i = 0; i < ids.length; i++) {
    if (Number.isFinite(xs[i]) && Number.isFinite(ys[i])) positions.set(ids[i], { x: xs[i], y: ys[i] });
  }
  return positions;
}

/**
 * The window's memory of settled positions by layout key. The global layout is also handed to
 * `save` (the host) 800 ms after the first of a burst of changes, with the last positions, and
 * not at all above 20 000 nodes. Positions given as lists stay lists until they are asked for.
 */
export class LayoutMemory {
  private readonly layouts = new Map<string, Map<string, Point> | PositionLists>();
  private pending: (() => string) | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(private readonly save: (text: string) => void) {}

  get(key: string): Map<string, Point> | undefined {
    const stored = this.layouts.get(key);
    if (!stored || stored instanceof Map) return stored;
    const positions = listsToMap(stored);
    this.layouts.set(key, positions);
    return positions;
  }

  remember(key: string, positions: Iterable<[string, Point]>): void {
    const kept = new Map<string, Point>();
    for (const [id, point] of positions) {
      if (Number.isFinite(point.x) && Number.isFinite(point.y)) kept.set(id, { x: point.x, y: point.y });
    }
    this.layouts.set(key, kept);
    this.schedule(key, kept.size, () => layoutToText(kept));
  }

  /** Positions as lists; `text`, when given, is their saved-layout text made elsewhere. */
  rememberLists(key: string, lists: PositionLists, text?: string): void {
    this.layouts.set(key, lists);
    this.schedule(key, lists.ids.length, () => text ?? listsToText(lists));
  }

  private schedule(key: string, size: number, text: () => string): void {
    if (key !== GLOBAL_LAYOUT_KEY || size > SAVE_MAX_NODES) return;
    this.pending = text;
    if (this.timer === null) {
      this.timer = setTimeout(() => {
        this.timer = null;
        const latest = this.pending;
        this.pending = null;
        if (latest) this.save(latest());
      }, SAVE_DELAY_MS);
    }
  }

  /** Takes positions read back from the host as the key's layout, without saving them again. */
  adopt(key: string, positions: ReadonlyMap<string, Point>): void {
    this.layouts.set(key, new Map(positions));
  }

  /** Forgets a key's layout; for the global one the host's copy is cleared too. */
  forget(key: string): void {
    this.layouts.delete(key);
    if (key !== GLOBAL_LAYOUT_KEY) return;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.pending = null;
    this.save("");
  }
}

const sameList = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && a.every((value, i) => value === b[i]);

/** Whether a refreshed answer holds the same graph, so the shown data and layout can stay. */
export function sameGraphEntries(previous: readonly GraphEntry[], next: readonly GraphEntry[]): boolean {
  if (previous.length !== next.length) return false;
  return previous.every((a, i) => {
    const b = next[i];
    return (
      a.id === b.id && a.title === b.title && a.kind === b.kind && a.folder === b.folder && a.subject === b.subject &&
      a.updatedAt === b.updatedAt && sameList(a.tags, b.tags) && sameList(a.links, b.links) &&
      sameList(a.attachments, b.attachments)
    );
  });
}
