// Icons of the Recycle Bin and storage views.
import type { SVGProps } from "react";

const base = (p: SVGProps<SVGSVGElement>) => ({ viewBox: "0 0 20 20", "aria-hidden": true, fill: "none", stroke: "currentColor", strokeWidth: 1.6, strokeLinecap: "round" as const, strokeLinejoin: "round" as const, ...p });

export const BinIcon = (p: SVGProps<SVGSVGElement>) => (
  <svg {...base(p)}>
    <path d="M3.5 5.5h13M8 5.5V4a1 1 0 011-1h2a1 1 0 011 1v1.5M5 5.5l.8 10.1A1.5 1.5 0 007.3 17h5.4a1.5 1.5 0 001.5-1.4l.8-10.1M8.5 9v4.5M11.5 9v4.5" />
  </svg>
);
export const PageIcon = (p: SVGProps<SVGSVGElement>) => (
  <svg {...base(p)}>
    <path d="M5 2.8h6.5L15 6.3v10a1 1 0 01-1 1H5a1 1 0 01-1-1V3.8a1 1 0 011-1zM11.5 2.8v3.5H15M7 10h6M7 13h4" />
  </svg>
);
export const NotebookIcon = (p: SVGProps<SVGSVGElement>) => (
  <svg {...base(p)}>
    <path d="M2.8 5.5A1.5 1.5 0 014.3 4h3.5l1.6 1.6h6.3a1.5 1.5 0 011.5 1.5v7.4a1.5 1.5 0 01-1.5 1.5H4.3a1.5 1.5 0 01-1.5-1.5v-9z" />
  </svg>
);
export const MediaIcon = (p: SVGProps<SVGSVGElement>) => (
  <svg {...base(p)}>
    <rect x="2.8" y="4" width="14.4" height="12" rx="2" />
    <path d="M8.5 7.7v4.6l3.8-2.3-3.8-2.3z" fill="currentColor" />
  </svg>
);
export const EyeIcon = (p: SVGProps<SVGSVGElement>) => (
  <svg {...base(p)}>
    <path d="M1.8 10s3-5.5 8.2-5.5S18.2 10 18.2 10s-3 5.5-8.2 5.5S1.8 10 1.8 10z" />
    <circle cx="10" cy="10" r="2.4" />
  </svg>
);
export const CloseIcon = (p: SVGProps<SVGSVGElement>) => (
  <svg {...base(p)}>
    <path d="M5 5l10 10M15 5L5 15" />
  </svg>
);
export const RestoreIcon = (p: SVGProps<SVGSVGElement>) => (
  <svg {...base(p)}>
    <path d="M4 8.5A6.5 6.5 0 1110 16.5M4 8.5V4.5M4 8.5h4" />
  </svg>
);
