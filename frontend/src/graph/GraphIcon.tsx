import type { SVGProps } from "react";

/** Three linked nodes: the graph view's icon. */
export function GraphIcon(props: SVGProps<SVGSVGElement>) {
  return (
    <svg viewBox="0 0 20 20" fill="none" stroke="currentColor" strokeWidth="1.6" aria-hidden {...props}>
      <path d="M6.2 7.2l3.6 5.2M8 5.5l5.6 1.4M11.8 13.2l2.6-4.6" strokeLinecap="round" />
      <circle cx="5" cy="5.5" r="2.2" fill="currentColor" stroke="none" />
      <circle cx="15.2" cy="7.2" r="2.2" fill="currentColor" stroke="none" />
      <circle cx="10.8" cy="14.8" r="2.5" fill="currentColor" stroke="none" />
    </svg>
  );
}
