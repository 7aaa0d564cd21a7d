// The rail's line icons, drawn in the current text colour.
import type { ReactNode } from "react";

function Icon({ children }: { children: ReactNode }) {
  return (
    <svg viewBox="0 0 20 20" className="h-5 w-5" fill="none" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
      {children}
    </svg>
  );
}

export const RAIL_ICONS: Record<string, ReactNode> = {
  elements: (
    <Icon>
      <rect x="3" y="3" width="6" height="6" rx="1" />
      <rect x="11" y="3" width="6" height="6" rx="3" />
      <rect x="3" y="11" width="6" height="6" rx="1" />
      <path d="M14 11v6M11 14h6" />
    </Icon>
  ),
  images: (
    <Icon>
      <rect x="3" y="4" width="14" height="12" rx="2" />
      <circle cx="7.5" cy="8" r="1.3" />
      <path d="M3.5 14l4-4 3 3 2-2 4 4" />
    </Icon>
  ),
  tools: (
    <Icon>
      <path d="M4 16c2-1 3-4 5-4s1 3 3 3 2-3 4-5" />
      <path d="M12 4l4 4" />
    </Icon>
  ),
  data: (
    <Icon>
      <path d="M4 16V9M8 16V5M12 16v-5M16 16V7" />
    </Icon>
  ),
  media: (
    <Icon>
      <rect x="3" y="5" width="10" height="10" rx="2" />
      <path d="M13 9l4-2.5v7L13 11" />
    </Icon>
  ),
  import: (
    <Icon>
      <path d="M10 13V3M6 7l4-4 4 4M4 16h12" />
    </Icon>
  ),
  export: (
    <Icon>
      <path d="M10 3v10M6 9l4 4 4-4M4 16h12" />
    </Icon>
  ),
};
