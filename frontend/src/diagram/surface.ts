// What diagrams add to the editing surface: the diagram node with its block view, Enter opening a
// selected diagram, and the two diagrams the slash menu inserts.
import type { AnyExtension } from "@tiptap/core";
import { emptyDiagram } from "../editor/markdown/records";
import type { ContextRef } from "../editor/surface/context";
import { DiagramKeys, diagramWithView } from "./block/node";
import { sampleErDiagram } from "./model/templates";
import { toRecord } from "./model/types";

export function diagramNodeViews(ctx: ContextRef): AnyExtension[] {
  return [diagramWithView(ctx)];
}

export function diagramExtensions(): AnyExtension[] {
  return [DiagramKeys];
}

/** The diagram node to insert: empty, or the sample entity-relation diagram. */
export function newDiagramContent(sample: boolean) {
  return { type: "diagram", attrs: { data: sample ? toRecord(sampleErDiagram()) : emptyDiagram() } };
}
