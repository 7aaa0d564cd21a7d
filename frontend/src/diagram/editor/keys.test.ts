import { describe, expect, it } from "vitest";
import { keyCommand } from "./keys";

const press = (key: string, mods: Partial<{ ctrl: boolean; shift: boolean; alt: boolean; code: string }> = {}) =>
  keyCommand({ key, code: mods.code, ctrlKey: !!mods.ctrl, metaKey: false, shiftKey: !!mods.shift, altKey: !!mods.alt });

describe("the editor's keys", () => {
  it.each([
    ["z", { ctrl: true }, "undo"],
    ["Z", { ctrl: true, shift: true }, "redo"],
    ["y", { ctrl: true }, "redo"],
    ["G", { ctrl: true, shift: true }, "ungroup"],
    ["c", { ctrl: true, alt: true }, "copyStyle"],
    ["v", { ctrl: true, alt: true }, "pasteStyle"],
    ["v", { ctrl: true }, "paste"],
    ["+", { ctrl: true, shift: true }, "zoomIn"],
    ["-", { ctrl: true }, "zoomOut"],
    ["0", { ctrl: true }, "fit"],
    ["@", { shift: true, code: "Digit2" }, "zoomSelection"],
    ["Backspace", {}, "delete"],
    ["Tab", {}, "addNext"],
    ["F2", {}, "editText"],
    ["v", {}, "selectTool"],
  ])("%s with %j gives %s", (key, mods, cmd) => expect(press(key, mods)?.cmd).toBe(cmd));

  it("nudges by 1, or 10 with Shift, and ignores other keys", () => {
    expect(press("ArrowLeft")).toEqual({ cmd: "nudge", dx: -1, dy: 0 });
    expect(press("ArrowDown", { shift: true })).toEqual({ cmd: "nudge", dx: 0, dy: 10 });
    expect(press("q", { ctrl: true })).toBeNull();
  });
});
