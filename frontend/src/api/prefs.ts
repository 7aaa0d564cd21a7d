// The user-interface preferences: local-storage keys `quillnests:*` holding strings, their
// formats, defaults and typed accessors, and their mirroring to the host's settings file
// (a whole-set `save_preferences` 150 ms after the last change; a save still pending is sent at
// once on "pagehide").
import { savePreferences } from "./client";

export const PREFIX = "quillnests:";
const SAVE_DELAY_MS = 150;

declare global {
  interface Window {
    __QUILLNEST_PREFS__?: Record<string, unknown> | null;
  }
}

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function getRaw(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function setRaw(key: string, value: string): void {
  try {
    storage()?.setItem(key, value);
  } catch {
    /* storage unavailable: the value lives only in this window's memory */
  }
}

// ---- Mirroring to the host ----------------------------------------------------------

let saveTimer: ReturnType<typeof setTimeout> | null = null;
let pagehideInstalled = false;

function hostStorePresent(): boolean {
  return typeof window !== "undefined" && "__QUILLNEST_PREFS__" in window;
}

/** Copies the injected preferences into local storage; runs once before the first render. */
export function initPrefs(): void {
  const injected = hostStorePresent() ? window.__QUILLNEST_PREFS__ : undefined;
  if (injected && typeof injected === "object") {
    for (const [key, value] of Object.entries(injected)) {
      if (key.startsWith(PREFIX) && typeof value === "string") setRaw(key, value);
    }
  } else if (injected === null) {
    schedulePrefsSave();
  }
  if (!pagehideInstalled) {
    pagehideInstalled = true;
    // Only a save still waiting for its timer is sent: the host already holds every earlier
    // one, and a needless save on every leave would make the next page's first commands wait
    // behind a settings write.
    window.addEventListener("pagehide", () => {
      if (saveTimer !== null) flushPrefs();
    });
  }
}

/** Restarts the single 150 ms timer after which the preferences are sent to the host. */
export function schedulePrefsSave(): void {
  if (saveTimer !== null) clearTimeout(saveTimer);
  saveTimer = setTimeout(() => flushPrefs(), SAVE_DELAY_MS);
}

/** Sends every `quillnests:` entry to the host now (when the window has a host store). */
export function flushPrefs(): void {
  if (saveTimer !== null) {
    clearTimeout(saveTimer);
    saveTimer = null;
  }
  if (!hostStorePresent()) return;
  const prefs: Record<string, string> = {};
  const store = storage();
  try {
    if (store) {
      for (let i = 0; i < store.length; i++) {
        const key = store.key(i);
        if (key === null || !key.startsWith(PREFIX)) continue;
        const value = store.getItem(key);
        if (value !== null) prefs[key] = value;
      }
    }
  } catch {
    /* storage unavailable: send what was collected */
  }
  savePreferences(prefs).catch(() => {});
}

// ---- Generic accessors ----------------------------------------------------------------

export function readFlag(key: string, fallback: boolean): boolean {
  const raw = getRaw(key);
  return raw === null ? fallback : raw !== "off";
}
export function readSetting(key: string, fallback: string): string {
  const raw = getRaw(key);
  return raw === null ? fallback : raw;
}
export function readList(key: string, fallback: string[]): string[] {
  const raw = getRaw(key);
  if (raw === null) return [...fallback];
  try {
    const parsed: unknown = JSON.parse(raw);
    if (!Array.isArray(parsed)) return [...fallback];
    return parsed.filter((item): item is string => typeof item === "string");
  } catch {
    return [...fallback];
  }
}
export function writeFlag(key: string, value: boolean): void {
  setRaw(key, value ? "on" : "off");
  schedulePrefsSave();
}
export function writeSetting(key: string, value: string): void {
  setRaw(key, value);
  schedulePrefsSave();
}
export function writeList(key: string, value: string[]): void {
  setRaw(key, JSON.stringify(value));
  schedulePrefsSave();
}

// ---- Keys -------------------------------------------------------------------------------

export const KEYS = {
  autoSave: "quillnests:autoSave",
  toolbar: "quillnests:toolbar",
  slashMenu: "quillnests:slashMenu",
  defaultWrap: "quillnests:defaultWrap",
  defaultFont: "quillnests:defaultFont",
  defaultLanguage: "quillnests:defaultLanguage",
  favoriteFonts: "quillnests:favoriteFonts",
  favoriteLanguages: "quillnests:favoriteLanguages",
  homeView: "quillnests:homeView",
  homeSubject: "quillnests:homeSubject",
  homeTag: "quillnests:homeTag",
  homeFolders: "quillnests:homeFolders",
  folderPanel: "quillnests:folderPanel",
  folderPanelWidth: "quillnests:folderPanelWidth",
  recentPages: "quillnests:recentPages",
  linksPanel: "quillnests:linksPanel",
  linksPanelWidth: "quillnests:linksPanelWidth",
  startupWindow: "quillnests:startupWindow",
  graph: "quillnests:graph",
  localGraph: "quillnests:localGraph",
  graphLayout: "quillnests:graphLayout",
  themeMode: "quillnests:themeMode",
  accent: "quillnests:accent",
  homeOpacity: "quillnests:homeOpacity",
  pageOpacity: "quillnests:pageOpacity",
  zoom: "quillnests:zoom",
} as const;

// Four flags read on every keystroke of the editor are read from storage once per window.
const cachedFlags = new Map<string, boolean>();
function cachedFlag(key: string): boolean {
  let value = cachedFlags.get(key);
  if (value === undefined) {
    value = readFlag(key, true);
    cachedFlags.set(key, value);
  }
  return value;
}
function writeCachedFlag(key: string, value: boolean): void {
  cachedFlags.set(key, value);
  writeFlag(key, value);
}
/** Forgets the in-memory copies (tests). */
export function resetPrefCache(): void {
  cachedFlags.clear();
}

export const getAutoSave = () => cachedFlag(KEYS.autoSave);
export const setAutoSave = (v: boolean) => writeCachedFlag(KEYS.autoSave, v);
export const getToolbar = () => cachedFlag(KEYS.toolbar);
export const setToolbar = (v: boolean) => writeCachedFlag(KEYS.toolbar, v);
export const getSlashMenu = () => cachedFlag(KEYS.slashMenu);
export const setSlashMenu = (v: boolean) => writeCachedFlag(KEYS.slashMenu, v);
export const getDefaultWrap = () => cachedFlag(KEYS.defaultWrap);
export const setDefaultWrap = (v: boolean) => writeCachedFlag(KEYS.defaultWrap, v);

export const getDefaultFont = () => readSetting(KEYS.defaultFont, "Inter");
export const setDefaultFont = (v: string) => writeSetting(KEYS.defaultFont, v);
export const getDefaultLanguage = () => readSetting(KEYS.defaultLanguage, "en");
export const setDefaultLanguage = (v: string) => writeSetting(KEYS.defaultLanguage, v);

export const getFavoriteFonts = () => readList(KEYS.favoriteFonts, []);
export const setFavoriteFonts = (v: string[]) => writeList(KEYS.favoriteFonts, v);
export const getFavoriteLanguages = () => readList(KEYS.favoriteLanguages, ["en", "en-GB"]);
export const setFavoriteLanguages = (v: string[]) => writeList(KEYS.favoriteLanguages, v);

function toggleIn(list: string[], value: string): string[] {
  return list.includes(value) ? list.filter((item) => item !== value) : [...list, value];
}
/** Stars or unstars a font; returns the new list. */
export function toggleFavoriteFont(label: string): string[] {
  const next = toggleIn(getFavoriteFonts(), label);
  setFavoriteFonts(next);
  return next;
}
/** Stars or unstars a language; returns the new list. */
export function toggleFavoriteLanguage(code: string): string[] {
  const next = toggleIn(getFavoriteLanguages(), code);
  setFavoriteLanguages(next);
  return next;
}

export type HomeView = "notes" | "subjects" | "tags";
export function getHomeView(): HomeView {
  const v = readSetting(KEYS.homeView, "notes");
  return v === "subjects" || v === "tags" ? v : "notes";
}
export const setHomeView = (v: HomeView) => writeSetting(KEYS.homeView, v);

/** The open group: null for none, "" for the group without subject (or without tags). */
function readGroup(key: string): string | null {
  const raw = readSetting(key, "");
  return raw.startsWith("$") ? raw.slice(1) : null;
}
function writeGroup(key: string, value: string | null): void {
  writeSetting(key, value === null ? "" : "$" + value);
}
export const getHomeSubject = () => readGroup(KEYS.homeSubject);
export const setHomeSubject = (v: string | null) => writeGroup(KEYS.homeSubject, v);
export const getHomeTag = () => readGroup(KEYS.homeTag);
export const setHomeTag = (v: string | null) => writeGroup(KEYS.homeTag, v);

export const getHomeFolders = () => readFlag(KEYS.homeFolders, false);
export const setHomeFolders = (v: boolean) => writeFlag(KEYS.homeFolders, v);
export const getFolderPanel = () => readFlag(KEYS.folderPanel, true);
export const setFolderPanel = (v: boolean) => writeFlag(KEYS.folderPanel, v);
export const getLinksPanel = () => readFlag(KEYS.linksPanel, false);
export function setLinksPanel(v: boolean): void {
  writeFlag(KEYS.linksPanel, v);
  window.dispatchEvent(new Event("quillnests:linksPanelChanged"));
}

/** A width in whole pixels, or null for the built-in width. */
function readWidth(key: string): number | null {
  const raw = readSetting(key, "").trim();
  if (!/^\d+$/.test(raw)) return null;
  const n = Number(raw);
  return n > 0 ? n : null;
}
function writeWidth(key: string, value: number | null): void {
  writeSetting(key, value === null || !Number.isFinite(value) || value <= 0 ? "" : String(Math.round(value)));
}
export const getFolderPanelWidth = () => readWidth(KEYS.folderPanelWidth);
export const setFolderPanelWidth = (v: number | null) => writeWidth(KEYS.folderPanelWidth, v);
export const getLinksPanelWidth = () => readWidth(KEYS.linksPanelWidth);
export const setLinksPanelWidth = (v: number | null) => writeWidth(KEYS.linksPanelWidth, v);

const RECENT_LIMIT = 50;
export const recentPages = () => readList(KEYS.recentPages, []);
/** Puts the id first in the recent list (once), keeping at most 50 ids. */
export function pushRecentPage(id: string): void {
  const next = [id, ...recentPages().filter((item) => item !== id)].slice(0, RECENT_LIMIT);
  writeList(KEYS.recentPages, next);
}

export type StartupWindow = "half" | "full";
export const getStartupWindow = (): StartupWindow => (readSetting(KEYS.startupWindow, "full") === "half" ? "half" : "full");
export const setStartupWindow = (v: StartupWindow) => writeSetting(KEYS.startupWindow, v);

/** Graph settings: the parsed JSON object, or null for the built-in defaults. */
function readJson(key: string): Record<string, unknown> | null {
  try {
    const parsed: unknown = JSON.parse(readSetting(key, ""));
    return parsed && typeof parsed === "object" && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}
export const getGraphSettings = () => readJson(KEYS.graph);
export const setGraphSettings = (v: Record<string, unknown>) => writeSetting(KEYS.graph, JSON.stringify(v));
export const getLocalGraphSettings = () => readJson(KEYS.localGraph);
export const setLocalGraphSettings = (v: Record<string, unknown>) => writeSetting(KEYS.localGraph, JSON.stringify(v));

export type ThemeMode = "light" | "dark" | "system";
export function getThemeMode(): ThemeMode {
  const v = readSetting(KEYS.themeMode, "system");
  return v === "light" || v === "dark" ? v : "system";
}
export const setThemeMode = (v: ThemeMode) => writeSetting(KEYS.themeMode, v);

export const getAccent = () => readSetting(KEYS.accent, "blue");
export const setAccent = (v: string) => writeSetting(KEYS.accent, v);

/** An opacity percentage: rounded and clamped to 50–100; missing or non-numeric is 100. */
export function clampOpacity(raw: string | number | null): number {
  const n = typeof raw === "number" ? raw : raw === null || raw.trim() === "" ? NaN : Number(raw);
  if (!Number.isFinite(n)) return 100;
  return Math.min(100, Math.max(50, Math.round(n)));
}
export const getHomeOpacity = () => clampOpacity(readSetting(KEYS.homeOpacity, "100"));
export const setHomeOpacity = (v: number) => writeSetting(KEYS.homeOpacity, String(clampOpacity(v)));
export const getPageOpacity = () => clampOpacity(readSetting(KEYS.pageOpacity, "100"));
export const setPageOpacity = (v: number) => writeSetting(KEYS.pageOpacity, String(clampOpacity(v)));

export const ZOOM_MIN = 0.25;
export const ZOOM_MAX = 5;
/** The stored page zoom factor, clamped to 0.25–5; malformed reads as 1. */
export function getZoom(): number {
  const n = Number(readSetting(KEYS.zoom, "1"));
  if (!Number.isFinite(n) || readSetting(KEYS.zoom, "1").trim() === "") return 1;
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, n));
}
export const setZoom = (v: number) => writeSetting(KEYS.zoom, String(v));
