import { describe, expect, it } from "vitest";
import { placeMenu, placeSubmenu, type Box } from "./menuPlacement";

// A window of 1000 × 700 with the edge margin taken off.
const WINDOW: Box = { left: 8, top: 8, right: 992, bottom: 692 };
const MENU = { width: 176, height: 140 };
const box = (left: number, top: number, width: number, height: number): Box => ({ left, top, right: left + width, bottom: top + height });

describe("a menu dropped from a button", () => {
  it.each([
    { name: "room below: under the button, right edges lined up", button: box(600, 100, 28, 28), bounds: WINDOW, want: { left: 452, top: 132, maxHeight: null, upward: false } },
    { name: "on the last row: turned up above the button", button: box(600, 600, 28, 28), bounds: WINDOW, want: { left: 452, top: 456, maxHeight: null, upward: true } },
    { name: "near the left edge: moved in", button: box(20, 100, 28, 28), bounds: WINDOW, want: { left: 8, top: 132, maxHeight: null, upward: false } },
    { name: "near the right edge: never past it", button: box(990, 100, 28, 28), bounds: WINDOW, want: { left: 816, top: 132, maxHeight: null, upward: false } },
    {
      name: "room on neither side: on the roomier side, moved inside the window",
      button: box(600, 90, 28, 28),
      bounds: { ...WINDOW, bottom: 208 },
      want: { left: 452, top: 68, maxHeight: null, upward: false },
    },
    {
      name: "taller than the window: fills it and scrolls",
      button: box(600, 150, 28, 28),
      bounds: { ...WINDOW, bottom: 108 },
      want: { left: 452, top: 8, maxHeight: 100, upward: true },
    },
  ])("$name", ({ button, bounds, want }) => {
    expect(placeMenu({ kind: "button", box: button }, MENU, bounds)).toEqual(want);
  });
});

describe("a context menu at the pointer", () => {
  it.each([
    { name: "room: down and right of the pointer", x: 300, y: 200, want: { left: 300, top: 200, upward: false } },
    { name: "near the right edge: to the pointer's left", x: 900, y: 200, want: { left: 724, top: 200, upward: false } },
    { name: "near the bottom: above the pointer", x: 300, y: 650, want: { left: 300, top: 510, upward: true } },
    { name: "in the bottom-right corner: up and to the left", x: 990, y: 690, want: { left: 814, top: 550, upward: true } },
    { name: "left of the margin: moved in", x: 2, y: 200, want: { left: 8, top: 200, upward: false } },
  ])("$name", ({ x, y, want }) => {
    expect(placeMenu({ kind: "point", x, y }, MENU, WINDOW)).toEqual({ ...want, maxHeight: null });
  });
});

describe("a submenu beside its row", () => {
  const SUB = { width: 160, height: 106 };
  it.each([
    { name: "room on the right", row: box(400, 200, 176, 32), bounds: WINDOW, want: { side: "right", offsetTop: 0 } },
    { name: "the window's edge near: on the left", row: box(700, 200, 176, 32), bounds: WINDOW, want: { side: "left", offsetTop: 0 } },
    { name: "a scrolling area's edge near: on the left", row: box(400, 200, 176, 32), bounds: { ...WINDOW, right: 700 }, want: { side: "left", offsetTop: 0 } },
    { name: "near the bottom: moved up to end above it", row: box(400, 640, 176, 32), bounds: WINDOW, want: { side: "right", offsetTop: -54 } },
    { name: "in the bottom-right corner: left and up", row: box(800, 660, 176, 32), bounds: WINDOW, want: { side: "left", offsetTop: -74 } },
    { name: "no room on either side: the roomier one", row: box(100, 200, 176, 32), bounds: { ...WINDOW, right: 400 }, want: { side: "right", offsetTop: 0 } },
    { name: "taller than the room: from the top edge", row: box(400, 60, 176, 32), bounds: { ...WINDOW, bottom: 100 }, want: { side: "right", offsetTop: -52 } },
  ])("$name", ({ row, bounds, want }) => {
    expect(placeSubmenu(row, SUB, bounds)).toEqual(want);
  });
});
