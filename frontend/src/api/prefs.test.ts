import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as prefs from "./prefs";

interface Call {
  url: string;
  body: unknown;
}
let calls: Call[] = [];

beforeEach(() => {
  localStorage.clear();
  prefs.resetPrefCache();
  calls = [];
  vi.useFakeTimers();
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: RequestInit) => {
      calls.push({ url, body: JSON.parse(String(init.body)) });
      return new Response("null", { status: 200 });
    }),
  );
  window.__QUILLNEST_PREFS__ = {};
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  delete window.__QUILLNEST_PREFS__;
});

describe("preference formats", () => {
  it("reads flags, texts and lists with their defaults", () => {
    expect(prefs.readFlag("quillnests:x", true)).toBe(true);
    localStorage.setItem("quillnests:x", "yes");
    expect(prefs.readFlag("quillnests:x", false)).toBe(true);
    localStorage.setItem("quillnests:x", "off");
    expect(prefs.readFlag("quillnests:x", true)).toBe(false);
    expect(prefs.getFavoriteLanguages()).toEqual(["en", "en-GB"]);
    localStorage.setItem("quillnests:favoriteLanguages", '["de", 3, null, "fr"]');
    expect(prefs.getFavoriteLanguages()).toEqual(["de", "fr"]);
    localStorage.setItem("quillnests:favoriteLanguages", "{broken");
    expect(prefs.getFavoriteLanguages()).toEqual(["en", "en-GB"]);
  });

  it.each([
    ["quillnests:homeView", "weird", () => prefs.getHomeView(), "notes"],
    ["quillnests:homeView", "tags", () => prefs.getHomeView(), "tags"],
    ["quillnests:startupWindow", "tiny", () => prefs.getStartupWindow(), "full"],
    ["quillnests:themeMode", "neon", () => prefs.getThemeMode(), "system"],
    ["quillnests:homeOpacity", "abc", () => prefs.getHomeOpacity(), 100],
    ["quillnests:homeOpacity", "12", () => prefs.getHomeOpacity(), 50],
    ["quillnests:pageOpacity", "77.6", () => prefs.getPageOpacity(), 78],
    ["quillnests:zoom", "9", () => prefs.getZoom(), 5],
    ["quillnests:zoom", "0.1", () => prefs.getZoom(), 0.25],
    ["quillnests:zoom", "x", () => prefs.getZoom(), 1],
    ["quillnests:folderPanelWidth", "12px", () => prefs.getFolderPanelWidth(), null],
    ["quillnests:folderPanelWidth", "240", () => prefs.getFolderPanelWidth(), 240],
    ["quillnests:homeSubject", "", () => prefs.getHomeSubject(), null],
    ["quillnests:homeSubject", "$", () => prefs.getHomeSubject(), ""],
    ["quillnests:homeTag", "$urgent", () => prefs.getHomeTag(), "urgent"],
  ])("%s = %j", (key, stored, read, expected) => {
    localStorage.setItem(key, stored);
    expect(read()).toEqual(expected);
  });

  it("keeps the recent list unique and at most 50 long", () => {
    for (let i = 0; i < 60; i++) prefs.pushRecentPage(`id${i}`);
    prefs.pushRecentPage("id10");
    const list = prefs.recentPages();
    expect(list).toHaveLength(50);
    expect(list[0]).toBe("id10");
    expect(new Set(list).size).toBe(50);
  });

  it("toggles favourites by removing or appending", () => {
    expect(prefs.toggleFavoriteFont("Lora")).toEqual(["Lora"]);
    expect(prefs.toggleFavoriteFont("Inter")).toEqual(["Lora", "Inter"]);
    expect(prefs.toggleFavoriteFont("Lora")).toEqual(["Inter"]);
  });

  it("reads cached flags from storage once", () => {
    expect(prefs.getAutoSave()).toBe(true);
    localStorage.setItem("quillnests:autoSave", "off");
    expect(prefs.getAutoSave()).toBe(true);
    prefs.setAutoSave(false);
    expect(prefs.getAutoSave()).toBe(false);
    expect(localStorage.getItem("quillnests:autoSave")).toBe("off");
  });

  it("writes widths rounded and empty for none", () => {
    prefs.setLinksPanelWidth(231.6);
    expect(localStorage.getItem("quillnests:linksPanelWidth")).toBe("232");
    prefs.setLinksPanelWidth(null);
    expect(localStorage.getItem("quillnests:linksPanelWidth")).toBe("");
  });
});

describe("mirroring to the host", () => {
  it("copies only prefixed string entries of the injected object", () => {
    localStorage.setItem("quillnests:local", "kept");
    localStorage.setItem("other", "untouched");
    window.__QUILLNEST_PREFS__ = { "quillnests:accent": "rose", "quillnests:zoom": 2, other: "x" };
    prefs.initPrefs();
    expect(localStorage.getItem("quillnests:accent")).toBe("rose");
    expect(localStorage.getItem("quillnests:zoom")).toBeNull();
    expect(localStorage.getItem("other")).toBe("untouched");
    expect(localStorage.getItem("quillnests:local")).toBe("kept");
    vi.advanceTimersByTime(500);
    expect(calls).toHaveLength(0);
  });

  it("sends local values when the host holds none yet", async () => {
    localStorage.setItem("quillnests:accent", "teal");
    window.__QUILLNEST_PREFS__ = null;
    prefs.initPrefs();
    await vi.advanceTimersByTimeAsync(150);
    expect(calls).toHaveLength(1);
    expect(calls[0].body).toEqual({ prefs: { "quillnests:accent": "teal" } });
  });

  it("sends two quick writes in one save carrying the whole set", async () => {
    localStorage.setItem("unrelated", "1");
    prefs.setAccent("rose");
    await vi.advanceTimersByTimeAsync(100);
    prefs.setThemeMode("dark");
    await vi.advanceTimersByTimeAsync(149);
    expect(calls).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(calls).toHaveLength(1);
    expect(calls[0].url).toBe("/__ipc/save_preferences");
    expect(calls[0].body).toEqual({ prefs: { "quillnests:accent": "rose", "quillnests:themeMode": "dark" } });
  });

  it("flushes a pending save when the page is left", async () => {
    prefs.initPrefs();
    prefs.setAccent("amber");
    await vi.advanceTimersByTimeAsync(50);
    window.dispatchEvent(new Event("pagehide"));
    expect(calls).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(500);
    expect(calls).toHaveLength(1);
    // Once that save has gone, leaving again sends nothing more.
    window.dispatchEvent(new Event("pagehide"));
    expect(calls).toHaveLength(1);
  });

  it("never saves when the window has no host store", async () => {
    delete window.__QUILLNEST_PREFS__;
    prefs.setAccent("violet");
    await vi.advanceTimersByTimeAsync(500);
    prefs.flushPrefs();
    expect(calls).toHaveLength(0);
    expect(localStorage.getItem("quillnests:accent")).toBe("violet");
  });
});
