// One shape as drawn: its outline in its colours, rotated about its centre, with its label (an
// entity draws its header and field rows).
import { memo } from "react";
import type { DNode } from "../model/types";
import { shapeColors } from "./colors";
import { labelBox, outline } from "./outline";
import { textWidth, wrapText } from "./text";

export function dashArray(dash: string | undefined, width: number): string | undefined {
  if (dash === "dashed") return `${Math.max(1, width) * 4},${Math.max(1, width) * 3}`;
  if (dash === "dotted") return `${Math.max(1, width)},${Math.max(1, width) * 2}`;
  return undefined;
}

export const FONT = "Inter, system-ui, sans-serif";
/** What the drawing's group gives every shape and connector (see Drawing). */
export const LABEL_SIZE = 13;
export const LINE_WIDTH = 1.5;
/** An attribute's value, or nothing where it is what the drawing's group gives. */
export const unlessInherited = <T,>(value: T, inherited: T): T | undefined => (value === inherited ? undefined : value);

function Entity({ n, text, stroke }: { n: DNode; text: string; stroke: string }) {
  const fields = n.fields ?? [];
  return (
    <g fontSize={12} fill={text}>
      <path d={`M0,28L${n.w},28`} stroke={stroke} strokeWidth={1} fill="none" />
      <text x={n.w / 2} y={19} textAnchor="middle" fontWeight={600} fontSize={13}>
        {n.text}
      </text>
      {fields.map((f, i) => {
        const y = 28 + 22 * i + 15;
        return (
          <g key={i}>
            {f.key && (
              <text x={8} y={y} textAnchor="start" fontSize={10} fontWeight={700} opacity={0.75}>
                {f.key}
              </text>
            )}
            <text x={34} y={y} textAnchor="start" textDecoration={f.key === "PK" ? "underline" : undefined}>
              {f.name}
            </text>
            <text x={n.w - 8} y={y} textAnchor="end" opacity={0.7}>
              {f.type}
            </text>
          </g>
        );
      })}
    </g>
  );
}

const wrapped = new WeakMap<DNode, string[]>();

/** The label's lines wrapped to its area; kept per shape once they were measured in the loaded
 *  face, so the page's drawing and the full editor opened over it measure each label once. */
function labelLines(n: DNode, width: number, font: string): string[] {
  const known = wrapped.get(n);
  if (known) return known;
  const lines = wrapText(n.text, width, (t) => textWidth(t, font));
  if (textWidth.settled(font)) wrapped.set(n, lines);
  return lines;
}

function Label({ n, color }: { n: DNode; color: string }) {
  if (!n.text) return null;
  const b = labelBox(n);
  const s = n.style ?? {};
  const align = s.align ?? (n.kind === "text" ? "left" : "center");
  const valign = s.valign ?? "middle";
  const size = s.fontSize ?? LABEL_SIZE;
  const weight = s.bold || n.kind === "container" ? 700 : 400;
  const font = `${s.italic ? "italic " : ""}${weight} ${size}px ${FONT}`;
  const lines = labelLines(n, b.w, font);
  const lh = size * 1.25;
  const top = valign === "top" ? b.y : valign === "bottom" ? b.y + b.h - lines.length * lh : b.y + (b.h - lines.length * lh) / 2;
  const x = align === "left" ? b.x : align === "right" ? b.x + b.w : b.x + b.w / 2;
  const y = (i: number) => top + i * lh + size * 0.95;
  // A label of one line (most of them) is one element, placed itself; longer ones place each line.
  const one = lines.length === 1;
  return (
    <text
      x={one ? x : undefined}
      y={one ? y(0) : undefined}
      fill={color}
      fontSize={unlessInherited(size, LABEL_SIZE)}
      fontWeight={unlessInherited(weight, 400)}
      fontStyle={s.italic ? "italic" : undefined}
      textDecoration={s.underline ? "underline" : undefined}
      textAnchor={unlessInherited(align === "left" ? "start" : align === "right" ? "end" : "middle", "middle")}
    >
      {one
        ? lines[0]
        : lines.map((line, i) => (
            <tspan key={i} x={x} y={y(i)}>
              {line}
            </tspan>
          ))}
    </text>
  );
}

const outlines = new WeakMap<DNode, ReturnType<typeof outline>>();

function outlineOf(n: DNode): ReturnType<typeof outline> {
  let o = outlines.get(n);
  if (!o) outlines.set(n, (o = outline(n)));
  return o;
}

/** One shape; `faces` (the count of label faces arrived) changing draws its label again. */
export const ShapeView = memo(function ShapeView({ n, dark }: { n: DNode; dark: boolean; faces?: number }) {
  const c = shapeColors(n, dark);
  const s = n.style ?? {};
  const o = outlineOf(n);
  const width = s.strokeWidth ?? LINE_WIDTH;
  const bare = n.kind === "text";
  const fill = bare ? s.fill ?? "none" : n.kind === "actor" ? s.fill ?? "none" : c.fill;
  const stroke = bare ? s.stroke ?? "none" : c.stroke;
  const transform = `translate(${n.x},${n.y})` + (n.rot ? ` rotate(${n.rot},${n.w / 2},${n.h / 2})` : "");
  return (
    <g data-shape={n.id} transform={transform} opacity={s.opacity}>
      <path
        d={o.d}
        fill={fill}
        stroke={stroke}
        strokeWidth={unlessInherited(width, LINE_WIDTH)}
        strokeDasharray={dashArray(s.dash, width)}
        style={s.shadow ? { filter: "drop-shadow(0 2px 3px rgba(15,23,42,0.3))" } : undefined}
      />
      {o.extra && <path d={o.extra} fill="none" stroke={stroke} strokeWidth={unlessInherited(width, LINE_WIDTH)} />}
      {n.kind === "entity" ? <Entity n={n} text={c.text} stroke={stroke} /> : <Label n={n} color={c.text} />}
    </g>
  );
});
