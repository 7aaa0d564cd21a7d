import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DownloadMenu } from "./DownloadMenu";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const row = () => screen.getByRole("menuitem", { name: /Download/ });
const formats = () => screen.getByTestId("download-menu").querySelectorAll<HTMLElement>('[role="menuitem"]');
const rect = (left: number, right: number) => ({ left, right, top: 0, bottom: 30, width: right - left, height: 30, x: left, y: 0, toJSON: () => ({}) }) as DOMRect;

function setup(box?: { rowRight: number; clipRight?: number }) {
  const onChoose = vi.fn();
  render(
    <div data-testid="scroller" style={{ overflowY: "auto" }}>
      <DownloadMenu onChoose={onChoose} />
    </div>,
  );
  if (box) {
    vi.spyOn(window, "innerWidth", "get").mockReturnValue(1000);
    const scroller = screen.getByTestId("scroller");
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
      return this === scroller ? rect(0, box.clipRight ?? 2000) : rect(box.rowRight - 170, box.rowRight);
    });
  }
  return onChoose;
}

describe("the Download submenu from the keyboard", () => {
  it.each(["ArrowRight", "Enter", " "])("%j on the row opens it with the first format focused", (key) => {
    const onChoose = setup();
    row().focus();
    fireEvent.keyDown(row(), { key });
    expect(document.activeElement).toBe(formats()[0]);
    expect(row().getAttribute("aria-expanded")).toBe("true");
    expect(onChoose).not.toHaveBeenCalled();
  });

  it("moves between formats with the arrows, wrapping at both ends", () => {
    setup();
    fireEvent.keyDown(row(), { key: "ArrowRight" });
    const [md, pdf, doc] = formats();
    const steps: [string, HTMLElement][] = [
      ["ArrowDown", pdf],
      ["ArrowDown", doc],
      ["ArrowDown", md],
      ["ArrowUp", doc],
    ];
    for (const [key, expected] of steps) {
      fireEvent.keyDown(document.activeElement!, { key });
      expect(document.activeElement).toBe(expected);
    }
  });

  it.each(["ArrowLeft", "Escape"])("%s closes it and gives the focus back to the row, the key going no further", (key) => {
    setup();
    const outside = vi.fn();
    window.addEventListener("keydown", outside);
    fireEvent.keyDown(row(), { key: "ArrowRight" });
    fireEvent.keyDown(formats()[1], { key });
    window.removeEventListener("keydown", outside);
    expect(screen.queryByTestId("download-menu")).toBeNull();
    expect(document.activeElement).toBe(row());
    expect(outside).not.toHaveBeenCalled();
  });

  it("keys on the row other than the opening ones leave it closed", () => {
    setup();
    fireEvent.keyDown(row(), { key: "ArrowDown" });
    fireEvent.keyDown(row(), { key: "a" });
    expect(screen.queryByTestId("download-menu")).toBeNull();
  });

  it("a chosen format is handed over", () => {
    const onChoose = setup();
    fireEvent.click(row());
    fireEvent.click(formats()[2]);
    expect(onChoose).toHaveBeenCalledWith("doc");
  });
});

describe("the side the Download submenu opens on", () => {
  it.each([
    { rowRight: 400, clipRight: undefined, side: "right" },
    { rowRight: 900, clipRight: undefined, side: "left" }, // the window's edge is near
    { rowRight: 600, clipRight: 700, side: "left" }, // the scrolling area would cut it off
    { rowRight: 500, clipRight: 700, side: "right" },
  ])("row ending at $rowRight, area ending at $clipRight: $side", ({ rowRight, clipRight, side }) => {
    setup({ rowRight, clipRight });
    fireEvent.mouseEnter(row().parentElement!);
    expect(screen.getByTestId("download-menu").dataset.side).toBe(side);
  });
});
