// Drawing one frame of the graph on a 2D canvas: links and arrow heads in world coordinates,
// nodes batched by colour, labels in screen coordinates fading in as the user zooms in.
import type { GraphColors } from "./colors";
import type { SimNode } from "./simulation";
import type { NodeKind } from "./types";
import type { View } from "./viewport";

export const LABEL_FONT = "Inter, system-ui, sans-serif";

export function nodeRadius(degree: number, kind: NodeKind, nodeSize: number): number {
  return Math.max(2, (3 + Math.sqrt(degree) * 1.6 + (kind === "notebook" ? 1.5 : 0)) * nodeSize);
}

/** The scale from which labels begin to show: higher with a higher fade setting, and when compact. */
export function labelThreshold(textFade: number, compact: boolean): number {
  return 1.05 * Math.pow(2, textFade * 0.6) * (compact ? 1.3 : 1);
}

/** Labels' opacity at scale k without a focus: 0 below the threshold, 1 at 1.5 times it. */
export function labelOpacity(k: number, textFade: number, compact: boolean): number {
  const t = labelThreshold(textFade, compact);
  return Math.min(1, Math.max(0, (k - t) / (t * 0.5)));
}

export function labelText(label: string): string {
  return label.length > 40 ? `${label.slice(0, 38)}…` : label;
}

export interface SceneNode {
  label: string;
  kind: NodeKind;
  color?: string;
  radius: number;
}

export interface SceneLink {
  source: number;
  target: number;
  dotted: boolean;
}

export interface Scene {
  nodes: readonly SceneNode[];
  positions: readonly SimNode[];
  links: readonly SceneLink[];
  /** Neighbours of each node (through any link). */
  neighbours: readonly (readonly number[])[];
  view: View;
  width: number;
  height: number;
  dpr: number;
  colors: GraphColors;
  /** The dragged or hovered node, or -1. */
  focus: number;
  /** The centre of a local graph, or -1. */
  center: number;
  fade: number;
  showArrows: boolean;
  linkThickness: number;
  textFade: number;
  compact: boolean;
}

/** The visible part of the world, in world units. */
interface WorldRect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

function visibleWorld(scene: Scene, margin: number): WorldRect {
  const { view, width, height } = scene;
  return {
    left: -view.x / view.k - margin,
    top: -view.y / view.k - margin,
    right: (width - view.x) / view.k + margin,
    bottom: (height - view.y) / view.k + margin,
  };
}

/** The links of which some part may be seen (their bounding box meets the visible rectangle). */
function visibleLinks(scene: Scene, links: readonly SceneLink[], rect: WorldRect): SceneLink[] {
  const { positions } = scene;
  return links.filter((link) => {
    const a = positions[link.source];
    const b = positions[link.target];
    return !(
      (a.x < rect.left && b.x < rect.left) ||
      (a.x > rect.right && b.x > rect.right) ||
      (a.y < rect.top && b.y < rect.top) ||
      (a.y > rect.bottom && b.y > rect.bottom)
    );
  });
}

/** Dots a canvas draws at most for the dotted links of one frame; beyond, see `dottedTone`. */
export const DOT_BUDGET = 20000;

/** The length of one dot and its gap along a dotted link of the given width. */
export const dotPeriod = (width: number) => 0.01 + 3.2 * width;

/**
 * How dotted links of total visible length `length` are drawn: as dots while they stay within
 * the budget, else (thousands of links seen from afar, where the dots blur into a faint line
 * anyway) as a solid line whose opacity is the share of it the dots would cover.
 */
export function dottedTone(length: number, width: number): { dots: true } | { dots: false; alpha: number } {
  const period = dotPeriod(width);
  if (length / period <= DOT_BUDGET) return { dots: true };
  return { dots: false, alpha: (Math.PI * width) / (4 * period) };
}

function totalLength(scene: Scene, links: readonly SceneLink[]): number {
  const { positions } = scene;
  let sum = 0;
  for (const link of links) {
    const a = positions[link.source];
    const b = positions[link.target];
    sum += Math.hypot(b.x - a.x, b.y - a.y);
  }
  return sum;
}

/** Strokes dotted links: dots, or the even tone of dense ones. */
function strokeDotted(ctx: CanvasRenderingContext2D, scene: Scene, links: readonly SceneLink[], width: number): void {
  if (!links.length) return;
  const tone = dottedTone(totalLength(scene, links), width);
  if (tone.dots) {
    ctx.setLineDash([0.01, dotPeriod(width) - 0.01]);
    strokeLinks(ctx, scene, links, width);
    ctx.setLineDash([]);
    return;
  }
  const alpha = ctx.globalAlpha;
  ctx.globalAlpha = alpha * tone.alpha;
  ctx.setLineDash([]);
  strokeLinks(ctx, scene, links, width, false);
  ctx.globalAlpha = alpha;
  // Arrow heads keep the link's full colour.
  if (scene.showArrows) strokeArrows(ctx, scene, links);
}

function strokeLinks(ctx: CanvasRenderingContext2D, scene: Scene, links: readonly SceneLink[], width: number, arrows = true): void {
  const { positions } = scene;
  ctx.beginPath();
  for (const link of links) {
    const a = positions[link.source];
    const b = positions[link.target];
    ctx.moveTo(a.x, a.y);
    ctx.lineTo(b.x, b.y);
  }
  ctx.lineWidth = width;
  ctx.stroke();
  if (arrows && scene.showArrows) strokeArrows(ctx, scene, links);
}

function strokeArrows(ctx: CanvasRenderingContext2D, scene: Scene, links: readonly SceneLink[]): void {
  const { positions, nodes, linkThickness } = scene;
  ctx.setLineDash([]);
  const length = 3.5 + 1.5 * linkThickness;
  const half = 0.6 * length;
  ctx.beginPath();
  for (const link of links) {
    const a = positions[link.source];
    const b = positions[link.target];
    const dx = b.x - a.x;
    const dy = b.y - a.y;
    const d = Math.hypot(dx, dy);
    if (d === 0) continue;
    const ux = dx / d;
    const uy = dy / d;
    const back = nodes[link.target].radius + 1;
    const tipX = b.x - ux * back;
    const tipY = b.y - uy * back;
    const baseX = tipX - ux * length;
    const baseY = tipY - uy * length;
    ctx.moveTo(tipX, tipY);
    ctx.lineTo(baseX - uy * half, baseY + ux * half);
    ctx.lineTo(baseX + uy * half, baseY - ux * half);
    ctx.closePath();
  }
  ctx.fill();
}

function drawLinks(ctx: CanvasRenderingContext2D, scene: Scene): void {
  const { focus, fade, colors, view, linkThickness } = scene;
  const width = Math.max(0.9 * linkThickness, 0.5 / view.k);
  // Arrow heads reach at most their length beyond a link's end.
  const links = visibleLinks(scene, scene.links, visibleWorld(scene, 2 * width + 3.5 + 1.5 * linkThickness));
  const plain: SceneLink[] = [];
  const dotted: SceneLink[] = [];
  const touching: SceneLink[] = [];
  const touchingDotted: SceneLink[] = [];
  for (const link of links) {
    const touches = focus >= 0 && (link.source === focus || link.target === focus);
    (touches ? (link.dotted ? touchingDotted : touching) : link.dotted ? dotted : plain).push(link);
  }
  ctx.lineCap = "round";
  ctx.globalAlpha = focus >= 0 ? 1 - 0.85 * fade : 1;
  ctx.strokeStyle = colors.link;
  ctx.fillStyle = colors.link;
  ctx.setLineDash([]);
  strokeLinks(ctx, scene, plain, width);
  strokeDotted(ctx, scene, dotted, width);
  if (touching.length || touchingDotted.length) {
    ctx.globalAlpha = 1;
    ctx.strokeStyle = colors.accent;
    ctx.fillStyle = colors.accent;
    strokeLinks(ctx, scene, touching, width * 1.6);
    strokeDotted(ctx, scene, touchingDotted, width * 1.6);
  }
}

/** The focus and its neighbours, or null without a focus. */
function highlightedSet(scene: Scene): Set<number> | null {
  return scene.focus >= 0 ? new Set([scene.focus, ...scene.neighbours[scene.focus]]) : null;
}

function nodeAlpha(highlighted: Set<number> | null, fade: number, i: number): number {
  return !highlighted || highlighted.has(i) ? 1 : 1 - 0.8 * fade;
}

function drawNodes(ctx: CanvasRenderingContext2D, scene: Scene, highlighted: Set<number> | null): void {
  const { nodes, positions, colors, focus, center, view, width, height, fade } = scene;
  // Nodes are gathered into one path per colour, opacity and form.
  const batches = new Map<string, { color: string; alpha: number; ring: boolean; list: number[] }>();
  const left = -view.x / view.k;
  const top = -view.y / view.k;
  const right = (width - view.x) / view.k;
  const bottom = (height - view.y) / view.k;
  for (let i = 0; i < nodes.length; i++) {
    const node = nodes[i];
    const p = positions[i];
    const r = node.radius;
    if (p.x + r < left || p.x - r > right || p.y + r < top || p.y - r > bottom) continue;
    const color = i === focus || i === center ? colors.accent : (node.color ?? colors.kinds[node.kind]);
    const alpha = nodeAlpha(highlighted, fade, i);
    const ring = node.kind === "missing";
    const key = `${color}|${alpha}|${ring}`;
    let batch = batches.get(key);
    if (!batch) batches.set(key, (batch = { color, alpha, ring, list: [] }));
    batch.list.push(i);
  }
  for (const batch of batches.values()) {
    ctx.globalAlpha = batch.alpha;
    ctx.beginPath();
    for (const i of batch.list) {
      const p = positions[i];
      const r = nodes[i].radius;
      ctx.moveTo(p.x + r, p.y);
      ctx.arc(p.x, p.y, r, 0, Math.PI * 2);
    }
    if (batch.ring) {
      ctx.strokeStyle = batch.color;
      ctx.lineWidth = 1;
      ctx.stroke();
    } else {
      ctx.fillStyle = batch.color;
      ctx.fill();
    }
  }
  if (center >= 0 && center < nodes.length) {
    const p = positions[center];
    ctx.globalAlpha = 0.4 * nodeAlpha(highlighted, fade, center);
    ctx.strokeStyle = colors.accent;
    ctx.lineWidth = 1.5;
    ctx.beginPath();
    ctx.arc(p.x, p.y, nodes[center].radius + 3, 0, Math.PI * 2);
    ctx.stroke();
  }
}

function drawLabels(ctx: CanvasRenderingContext2D, scene: Scene, highlighted: Set<number> | null): void {
  const { nodes, positions, view, width, height, colors, center, fade, textFade, compact } = scene;
  const base = labelOpacity(view.k, textFade, compact);
  const size = compact ? 10 : 12;
  ctx.font = `${size}px ${LABEL_FONT}`;
  ctx.textAlign = "center";
  ctx.textBaseline = "top";
  ctx.lineJoin = "round";
  ctx.lineWidth = 3;
  ctx.strokeStyle = colors.halo;
  ctx.fillStyle = colors.label;
  for (let i = 0; i < nodes.length; i++) {
    let alpha: number;
    if (i === center || highlighted?.has(i)) alpha = 1;
    else alpha = highlighted ? base * (1 - 0.85 * fade) : base;
    const node = nodes[i];
    if (node.kind === "missing") alpha *= 0.6;
    if (alpha < 0.02) continue;
    const p = positions[i];
    const sx = view.x + p.x * view.k;
    const sy = view.y + p.y * view.k;
    if (sx < -200 || sx > width + 200 || sy < -40 || sy > height + 40) continue;
    const text = labelText(node.label);
    const y = sy + node.radius * view.k + 3;
    ctx.globalAlpha = alpha;
    ctx.strokeText(text, sx, y);
    ctx.fillText(text, sx, y);
  }
}

export function drawGraph(ctx: CanvasRenderingContext2D, scene: Scene): void {
  const { dpr, width, height, view } = scene;
  ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  ctx.globalAlpha = 1;
  ctx.clearRect(0, 0, width, height);
  ctx.setTransform(dpr * view.k, 0, 0, dpr * view.k, dpr * view.x, dpr * view.y);
  const highlighted = highlightedSet(scene);
  drawLinks(ctx, scene);
  drawNodes(ctx, scene, highlighted);
  ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  drawLabels(ctx, scene, highlighted);
  ctx.globalAlpha = 1;
}

/** The nearest node within its radius plus 4 screen pixels of a world point, or -1. */
export function hitTest(nodes: readonly SceneNode[], positions: readonly SimNode[], x: number, y: number, k: number): number {
  let best = -1;
  let bestDistance = Infinity;
  for (let i = 0; i < nodes.length; i++) {
    const p = positions[i];
    const d = Math.hypot(p.x - x, p.y - y);
    if (d <= nodes[i].radius + 4 / k && d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}
