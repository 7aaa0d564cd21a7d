/** Movement beyond which a press becomes a drag, in screen pixels. */
export const DRAG_THRESHOLD = 3;

export interface Press {
  startX: number;
  startY: number;
  /** The pressed node, or null for a press on empty space (a pan). */
  nodeId: string | null;
  dragging: boolean;
}

export function startPress(x: number, y: number, nodeId: string | null): Press {
  return { startX: x, startY: y, nodeId, dragging: false };
}

/** The press after the pointer moved to (x, y); once a drag, always a drag. */
export function movePress(press: Press, x: number, y: number): Press {
  if (press.dragging) return press;
  const moved = Math.hypot(x - press.startX, y - press.startY);
  return moved > DRAG_THRESHOLD ? { ...press, dragging: true } : press;
}

/** What a release means: opening the pressed node, or nothing (a drag or a pan ended). */
export function releaseOpens(press: Press): boolean {
  return press.nodeId !== null && !press.dragging;
}
