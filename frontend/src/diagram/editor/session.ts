// What the diagram editor keeps across editors while the app runs: whether the shape palette and
// the format panel are shown, the shape clipboard and the copied style.
import type { Clipboard } from "../model/clipboard";
import type { ColorPreset, ShapeStyle } from "../model/types";

export const session: {
  palette: boolean;
  format: boolean;
  clip: Clipboard | null;
  style: { color: ColorPreset; style?: ShapeStyle } | null;
} = { palette: true, format: true, clip: null, style: null };
