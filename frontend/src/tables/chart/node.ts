// The chart node of the page with its block view.
import { ReactNodeViewRenderer } from "@tiptap/react";
import { Chart } from "../../editor/markdown/schema";
import { ChartBlock } from "./ChartBlock";

export const ChartWithView = Chart.extend({
  addNodeView() {
    return ReactNodeViewRenderer(ChartBlock);
  },
});
