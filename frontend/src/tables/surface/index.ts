// What tables and charts add to the editing surface: behaviour (formula cells, charts that
// follow their tables) and the chart node with its block view.
import type { AnyExtension } from "@tiptap/core";
import { ChartFollow } from "../chart/follow";
import { ChartWithView } from "../chart/node";
import { FormulaCells } from "./formulaCells";
import "./formulaCells.css";

export function tableExtensions(): AnyExtension[] {
  return [FormulaCells, ChartFollow];
}

/** Node types of the body given their page views. */
export function tableNodeViews(): AnyExtension[] {
  return [ChartWithView];
}
