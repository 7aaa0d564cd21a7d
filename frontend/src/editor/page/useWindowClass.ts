// How much room the window has: narrow at most half the screen's available width plus 40
// pixels, medium at most three quarters.
import { useEffect, useState } from "react";

export function windowClass(width: number, screenWidth: number): { narrow: boolean; medium: boolean } {
  return { narrow: width <= screenWidth / 2 + 40, medium: width <= (screenWidth * 3) / 4 };
}

export function useWindowClass() {
  const measure = () => windowClass(window.innerWidth, window.screen?.availWidth || window.innerWidth);
  const [cls, setCls] = useState(measure);
  useEffect(() => {
    const onResize = () => setCls(measure());
    window.addEventListener("resize", onResize);
    return () => window.removeEventListener("resize", onResize);
  }, []);
  return cls;
}
