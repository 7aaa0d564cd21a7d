import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useRef } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { MenuAnchor } from "./menuPlacement";
import { usePlacedMenu } from "./usePlacedMenu";

function Menu({ anchor, onScrollAway }: { anchor: MenuAnchor; onScrollAway?: () => void }) {
  const menu = useRef<HTMLDivElement>(null);
  usePlacedMenu(menu, () => anchor, onScrollAway);
  return (
    <>
      <div data-testid="list" style={{ overflowY: "auto" }} />
      <div ref={menu} data-testid="menu" style={{ position: "fixed" }}>
        <div data-testid="inner" style={{ overflowY: "auto" }} />
      </div>
    </>
  );
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

/** A window of 1000 × 700 and a menu of 200 × 150. */
function sized() {
  vi.spyOn(window, "innerWidth", "get").mockReturnValue(1000);
  vi.spyOn(window, "innerHeight", "get").mockReturnValue(700);
  vi.spyOn(HTMLElement.prototype, "offsetWidth", "get").mockReturnValue(200);
  vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(150);
}

describe("a menu placed on the window", () => {
  it.each([
    { anchor: { kind: "point", x: 100, y: 100 } as MenuAnchor, left: "100px", top: "100px", placement: "down" },
    { anchor: { kind: "point", x: 950, y: 650 } as MenuAnchor, left: "750px", top: "500px", placement: "up" },
    { anchor: { kind: "button", box: { left: 500, top: 640, right: 528, bottom: 668 } } as MenuAnchor, left: "328px", top: "486px", placement: "up" },
  ])("$anchor.kind at $left, $top ($placement)", ({ anchor, left, top, placement }) => {
    sized();
    render(<Menu anchor={anchor} />);
    const menu = screen.getByTestId("menu");
    expect([menu.style.left, menu.style.top, menu.dataset.placement]).toEqual([left, top, placement]);
  });

  it("is placed again when the window is resized", () => {
    sized();
    render(<Menu anchor={{ kind: "point", x: 600, y: 100 }} />);
    expect(screen.getByTestId("menu").style.left).toBe("600px");
    vi.spyOn(window, "innerWidth", "get").mockReturnValue(700);
    fireEvent(window, new Event("resize"));
    expect(screen.getByTestId("menu").style.left).toBe("400px");
  });

  it.each([
    { scrolled: "list", closes: true },
    { scrolled: "inner", closes: false },
  ])("a scroll of the $scrolled closes it: $closes", ({ scrolled, closes }) => {
    const onScrollAway = vi.fn();
    render(<Menu anchor={{ kind: "point", x: 10, y: 10 }} onScrollAway={onScrollAway} />);
    fireEvent.scroll(screen.getByTestId(scrolled));
    expect(onScrollAway).toHaveBeenCalledTimes(closes ? 1 : 0);
  });
});
