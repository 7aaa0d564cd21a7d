// Puts a menu fixed to the window where `placeMenu` says, before the frame that shows it is
// painted, and again when the window is resized. The menu element is styled directly (its
// place depends on its own measured size). When something under the menu scrolls, the menu no
// longer stands beside what it was opened from: `onScrollAway` is then called (a desktop menu
// closes).
import { useEffect, useLayoutEffect, useRef, type RefObject } from "react";
import { EDGE_MARGIN, placeMenu, type MenuAnchor } from "./menuPlacement";

export function usePlacedMenu(menu: RefObject<HTMLElement>, anchor: () => MenuAnchor | null, onScrollAway?: () => void): void {
  const latest = useRef({ anchor, onScrollAway });
  latest.current = { anchor, onScrollAway };

  useLayoutEffect(() => {
    const place = () => {
      const element = menu.current;
      const from = latest.current.anchor();
      if (!element || !from) return;
      element.style.maxHeight = "";
      element.style.overflowY = "";
      const size = { width: element.offsetWidth, height: element.offsetHeight };
      const bounds = { left: EDGE_MARGIN, top: EDGE_MARGIN, right: window.innerWidth - EDGE_MARGIN, bottom: window.innerHeight - EDGE_MARGIN };
      const at = placeMenu(from, size, bounds);
      element.style.left = `${at.left}px`;
      element.style.top = `${at.top}px`;
      if (at.maxHeight !== null) {
        element.style.maxHeight = `${at.maxHeight}px`;
        element.style.overflowY = "auto";
      }
      element.dataset.placement = at.upward ? "up" : "down";
    };
    place();
    window.addEventListener("resize", place);
    return () => window.removeEventListener("resize", place);
  });

  useEffect(() => {
    const onScroll = (event: Event) => {
      const target = event.target;
      if (target instanceof Node && menu.current?.contains(target)) return;
      latest.current.onScrollAway?.();
    };
    window.addEventListener("scroll", onScroll, true);
    return () => window.removeEventListener("scroll", onScroll, true);
  }, [menu]);
}
