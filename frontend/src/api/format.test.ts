import { describe, expect, it } from "vitest";
import { formatBytes, formatDateTime, parseSearchQuery } from "./format";
import { keyLabel, shortcutKeys, withShortcut, SHORTCUTS, SHORTCUT_GROUPS } from "./shortcuts";
import { errorText, fileExtension } from "./client";

describe("formatBytes", () => {
  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536, "1.5 KB"],
    [102399, "100.0 KB"],
    [102400, "100 KB"],
    [1048576, "1.0 MB"],
    [1024 ** 4, "1.0 TB"],
    [1024 ** 5 * 2, "2048 TB"],
  ])("%d bytes → %s", (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});

describe("formatDateTime", () => {
  it("gives empty text for empty input and returns unparsable input unchanged", () => {
    expect(formatDateTime("")).toBe("");
    expect(formatDateTime("not a date")).toBe("not a date");
  });
  it("joins the locale date and time with a middle dot", () => {
    const text = formatDateTime("2024-03-05T10:07:00Z");
    expect(text).toMatch(/2024/);
    expect(text).toContain(" · ");
  });
});

describe("parseSearchQuery", () => {
  it.each([
    ["  plain   words ", { text: "plain   words", tags: [], subjects: [] }],
    ["exam #biology $Year 2", { text: "exam", tags: ["biology"], subjects: ["Year 2"] }],
    ["#a#b", { text: "", tags: ["a", "b"], subjects: [] }],
    ["x $   ", { text: "x", tags: [], subjects: [] }],
    ['$"Year 2" #" spaced "', { text: "", tags: ["spaced"], subjects: ["Year 2"] }],
    ["$math #tag later text", { text: "", tags: ["tag later text"], subjects: ["math"] }],
    ['#""', { text: "", tags: [], subjects: [] }],
  ])("%j", (query, expected) => {
    expect(parseSearchQuery(query)).toEqual(expected);
  });
});

describe("key labels", () => {
  it.each([
    ["Ctrl+S", false, "Ctrl+S"],
    ["Ctrl+S", true, "⌘S"],
    ["Ctrl+Shift+N", true, "⌘⇧N"],
    ["Ctrl+Alt+1", true, "⌘⌥1"],
    ["Ctrl+Scroll up", true, "⌘ Scroll up"],
    ["Ctrl+wheel", true, "⌘ wheel"],
  ])("%s (apple %s) → %s", (keys, apple, label) => {
    expect(keyLabel(keys, apple)).toBe(label);
  });

  it("builds tooltips and key lists from the table", () => {
    expect(withShortcut("settings", "Settings", false)).toBe("Settings (Ctrl+,)");
    expect(withShortcut("newNote", undefined, false)).toBe("New note (Ctrl+N)");
    expect(withShortcut("unknown", "Plain", false)).toBe("Plain");
    expect(shortcutKeys("zoomIn", false)).toBe("Ctrl+= / Ctrl+Scroll up / Pinch out");
    expect(shortcutKeys("redo", true)).toBe("⌘⇧Z / ⌘Y");
  });

  it("has unique ids and only known groups", () => {
    expect(new Set(SHORTCUTS.map((s) => s.id)).size).toBe(SHORTCUTS.length);
    for (const s of SHORTCUTS) expect(SHORTCUT_GROUPS).toContain(s.group);
  });
});

describe("errorText and file extensions", () => {
  it.each([
    ["Note not found: x", "Note not found: x"],
    [new Error("boom"), "boom"],
    [42, "42"],
    [{ message: "from object" }, "from object"],
  ])("%j", (reason, text) => {
    expect(errorText(reason)).toBe(text);
  });
  it.each([
    ["photo.JPG", "png", "JPG"],
    ["archive.tar.gz", "bin", "gz"],
    ["noext", "bin", "bin"],
    ["weird.p-n g!", "png", "png"],
    ["dots.", "png", "png"],
  ])("%s → %s", (name, fallback, ext) => {
    expect(fileExtension(name, fallback)).toBe(ext);
  });
});
