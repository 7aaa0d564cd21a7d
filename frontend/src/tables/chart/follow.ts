// Charts that follow a table of the page: after every change of the document (not undo, redo
// or the loading of a page) each linked chart is brought up to date with its table.
import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Mapping } from "@tiptap/pm/transform";
import { Plugin, PluginKey, type EditorState, type Transaction } from "@tiptap/pm/state";
import type { ChartData } from "../../editor/markdown/records";
import { chartDataFromComputed } from "../chartData";
import { computedTable, tablesOf } from "../surface/tables";

const EMPTY: ChartData = { labels: [], series: [] };

function charts(doc: PMNode): { node: PMNode; pos: number }[] {
  const out: { node: PMNode; pos: number }[] = [];
  doc.descendants((node, pos) => {
    if (node.type.name === "chart") out.push({ node, pos });
    return !node.isAtom && !node.isTextblock;
  });
  return out;
}

/** The chart data a table gives (empty when it gives none). */
export function tableChartData(table: PMNode): ChartData {
  return chartDataFromComputed(computedTable(table)) ?? EMPTY;
}

function skipped(tr: Transaction): boolean {
  return tr.getMeta("history$") !== undefined || tr.getMeta("surfaceLoad") === true || tr.getMeta("chartFollow") === true;
}

/** The transaction that brings the linked charts of `after` up to date, or null. */
export function followTables(trs: readonly Transaction[], before: EditorState, after: EditorState): Transaction | null {
  if (!trs.some((t) => t.docChanged) || trs.some(skipped)) return null;
  const afterCharts = charts(after.doc).filter((c) => c.node.attrs.source != null);
  if (afterCharts.length === 0) return null;
  const pasted = trs.some((t) => t.getMeta("uiEvent") === "paste" || t.getMeta("uiEvent") === "drop");
  const mapping = new Mapping(trs.flatMap((t) => t.mapping.maps));
  const oldTables = tablesOf(before.doc);
  const newTables = tablesOf(after.doc);
  /** The new index of an old table: where it moved, or the table that replaced it whole
   *  (a sorted table); -1 when it was deleted. */
  const follow = (old: { node: PMNode; pos: number }): number => {
    const moved = mapping.mapResult(old.pos, 1);
    if (!moved.deleted) return newTables.findIndex((t) => t.pos === moved.pos);
    const start = mapping.map(old.pos, -1);
    const end = mapping.map(old.pos + old.node.nodeSize, 1);
    return newTables.findIndex((t) => t.pos === start && t.pos + t.node.nodeSize === end);
  };
  const previous = new Map<number, PMNode>();
  for (const c of charts(before.doc)) {
    const r = mapping.mapResult(c.pos, 1);
    if (!r.deleted) previous.set(r.pos, c.node);
  }
  const tr = after.tr;
  for (const { node, pos } of afterCharts) {
    let source: number | null = node.attrs.source;
    let data: ChartData | null = null;
    const old = previous.get(pos);
    if (old && old.attrs.source === source) {
      const table = oldTables[source!];
      const index = table ? follow(table) : 0;
      if (index < 0) {
        source = null;
        data = EMPTY;
      } else if (table) source = index;
    } else if (!old && pasted) source = null;
    if (source !== null && source >= newTables.length) source = null;
    if (source !== null) data = tableChartData(newTables[source].node);
    const changedData = data !== null && JSON.stringify(data) !== JSON.stringify(node.attrs.data);
    if (source !== node.attrs.source || changedData) tr.setNodeMarkup(pos, undefined, { ...node.attrs, source, data: changedData ? data : node.attrs.data });
  }
  if (!tr.docChanged) return null;
  return tr.setMeta("chartFollow", true).setMeta("addToHistory", true);
}

export const ChartFollow = Extension.create({
  name: "chartFollow",
  addProseMirrorPlugins() {
    return [new Plugin({ key: new PluginKey("chartFollow"), appendTransaction: (trs, before, after) => followTables(trs, before, after) })];
  },
});
