// The Elements tab: blocks and shapes inserted at the cursor.
import type { ReactNode } from "react";
import type { Editor } from "@tiptap/core";
import { insertElement, insertShape, type ElementId } from "./inserts";
import { PanelButton, Section } from "./parts";

const ELEMENTS: { id: ElementId; label: string }[] = [
  { id: "table", label: "Table" },
  { id: "divider", label: "Divider" },
  { id: "code", label: "Code block" },
  { id: "quote", label: "Quote" },
  { id: "diagram", label: "Diagram" },
  { id: "erd", label: "ER diagram" },
];

export const SHAPES: { variant: string; label: string }[] = [
  { variant: "rectangle", label: "Rectangle" },
  { variant: "rounded", label: "Rounded" },
  { variant: "pill", label: "Pill" },
  { variant: "circle", label: "Circle" },
  { variant: "ellipse", label: "Ellipse" },
  { variant: "diamond", label: "Diamond" },
  { variant: "parallelogram", label: "Parallelogram" },
  { variant: "hexagon", label: "Hexagon" },
  { variant: "triangle", label: "Triangle" },
];

function ShapeIcon({ variant }: { variant: string }) {
  const outline: Record<string, ReactNode> = {
    rectangle: <rect x="2.5" y="5" width="15" height="10" />,
    rounded: <rect x="2.5" y="5" width="15" height="10" rx="3" />,
    pill: <rect x="2" y="6" width="16" height="8" rx="4" />,
    circle: <circle cx="10" cy="10" r="6.5" />,
    ellipse: <ellipse cx="10" cy="10" rx="8" ry="5" />,
    diamond: <path d="M10 3l7 7-7 7-7-7z" />,
    parallelogram: <path d="M6 5h11l-3 10H3z" />,
    hexagon: <path d="M6 4h8l4 6-4 6H6l-4-6z" />,
    triangle: <path d="M10 3l8 14H2z" />,
  };
  return (
    <svg viewBox="0 0 20 20" className="h-4 w-4 shrink-0 text-blue-600 dark:text-blue-400" fill="none" stroke="currentColor" strokeWidth="1.5" strokeLinejoin="round" aria-hidden="true">
      {outline[variant]}
    </svg>
  );
}

export function ElementsPanel({ editor }: { editor: Editor | null }) {
  return (
    <div data-testid="sidebar-elements">
      <Section title="Elements">
        <div className="flex flex-col gap-1.5">
          {ELEMENTS.map(({ id, label }) => (
            <PanelButton key={id} label={label} title={`Insert ${label.toLowerCase()}`} disabled={!editor} onClick={() => editor && insertElement(editor, id)} />
          ))}
        </div>
      </Section>
      <Section title="Shapes">
        <div className="grid grid-cols-1 gap-1.5">
          {SHAPES.map(({ variant, label }) => (
            <PanelButton
              key={variant}
              label={label}
              title={`Insert a ${label.toLowerCase()} you can type in`}
              disabled={!editor}
              icon={<ShapeIcon variant={variant} />}
              onClick={() => editor && insertShape(editor, variant)}
            />
          ))}
        </div>
      </Section>
    </div>
  );
}
