import { describe, expect, it } from "vitest";
import { chooseTab, initialRail, togglePanel } from "./rail";
import { storedTab } from "./gallery";

describe("rail", () => {
  it.each([
    ["media", { tab: "media", open: true }],
    ["", { tab: "elements", open: true }],
    ["sidebar", { tab: "elements", open: true }],
  ])("a page stored with %j opens as %j", (stored, state) => {
    expect(initialRail(storedTab(stored))).toEqual(state);
  });

  it("clicking the open tab closes it, another tab switches, Ctrl+\\ reopens the last tab", () => {
    let s = initialRail("data");
    s = chooseTab(s, "data");
    expect(s).toEqual({ tab: "data", open: false });
    s = togglePanel(s);
    expect(s).toEqual({ tab: "data", open: true });
    s = chooseTab(s, "images");
    expect(s).toEqual({ tab: "images", open: true });
    s = togglePanel(togglePanel(s));
    expect(s).toEqual({ tab: "images", open: true });
    expect(chooseTab({ tab: "images", open: false }, "tools")).toEqual({ tab: "tools", open: true });
  });
});
