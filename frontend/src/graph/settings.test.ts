import { describe, expect, it } from "vitest";
import { defaultGraphSettings, nextGroupColor, readGraphSettings, restoreDefaultSettings, writeGraphSettings } from "./settings";

describe("readGraphSettings", () => {
  it.each([
    ["nothing stored", null],
    ["unparsable text", "{not json"],
    ["a non-object", "[1,2]"],
  ])("gives the mode's defaults for %s", (_, text) => {
    expect(readGraphSettings("global", text)).toEqual(defaultGraphSettings("global"));
    expect(readGraphSettings("local", text)).toEqual(defaultGraphSettings("local"));
  });

  it("merges stored fields, sections and groups over the defaults", () => {
    const stored = JSON.stringify({
      version: 3,
      repelForce: 4,
      search: "#x",
      nodeSize: "huge",
      open: { groups: true },
      groups: [{ query: "#a", color: "#eb6834" }],
    });
    const settings = readGraphSettings("global", stored);
    expect(settings).toMatchObject({ repelForce: 4, search: "#x", nodeSize: 1, linkDistance: 120, version: 3 });
    expect(settings.open).toEqual({ filters: true, groups: true, display: false, forces: false });
    expect(settings.groups).toEqual([{ query: "#a", color: "#eb6834" }]);
  });

  it.each([
    // mode, stored version, stored flags, expected existingOnly, showTags, showSubjects
    ["global", undefined, false, false, false, true, false, false],
    ["global", 2, false, false, false, false, false, false],
    ["local", 1, false, false, false, true, true, true],
    ["local", 2, false, false, false, false, true, true],
    ["local", 3, false, false, false, false, false, false],
  ] as const)("migrates a %s record of version %s", (mode, version, existingOnly, showTags, showSubjects, ...expected) => {
    const settings = readGraphSettings(mode, JSON.stringify({ version, existingOnly, showTags, showSubjects }));
    expect([settings.existingOnly, settings.showTags, settings.showSubjects]).toEqual(expected);
    expect(settings.version).toBe(3);
  });

  it("round-trips what it writes and restores defaults keeping open sections", () => {
    const changed = { ...defaultGraphSettings("local"), depth: 3, open: { filters: false, groups: true, display: true, forces: false } };
    expect(readGraphSettings("local", writeGraphSettings(changed))).toEqual(changed);
    expect(restoreDefaultSettings("local", changed)).toEqual({ ...defaultGraphSettings("local"), open: changed.open });
  });

  it("cycles group colours by the number of groups", () => {
    const groups = (n: number) => Array.from({ length: n }, () => ({ query: "", color: "" }));
    expect([0, 1, 7, 8, 9].map((n) => nextGroupColor(groups(n)))).toEqual([
      "#2a78d6", "#eb6834", "#e34948", "#2a78d6", "#eb6834",
    ]);
  });
});
