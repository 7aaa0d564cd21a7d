import { describe, expect, test } from "vitest";
import { TextSelection } from "@tiptap/pm/state";
import type { Editor } from "@tiptap/core";
import { editorWith } from "../../editor/surface/test/editorHarness";
import { sortTable } from "../tools/sort";

const table = (a: string, b: string) => ["| Month | Sales |", "| --- | --- |", `| Jan | ${a} |`, `| Feb | ${b} |`].join("\n");
const chart = (source: number | null) => `<div data-chart="bar"${source === null ? "" : ` data-source="${source}"`} data-values='{"labels":[],"series":[]}'></div>`;

function chartAttrs(ed: Editor) {
  let attrs: Record<string, unknown> | null = null;
  ed.state.doc.descendants((n) => {
    if (n.type.name === "chart") attrs = n.attrs;
    return !attrs;
  });
  return attrs as unknown as { source: number | null; data: { labels: string[]; series: { name: string; values: number[] }[] } };
}

function textPos(ed: Editor, text: string): number {
  let at = -1;
  ed.state.doc.descendants((n, pos) => {
    if (at < 0 && n.isText && n.text === text) at = pos;
    return at < 0;
  });
  return at;
}

function typeAt(ed: Editor, text: string, insert: string) {
  const p = textPos(ed, text) + text.length;
  ed.view.dispatch(ed.state.tr.insertText(insert, p));
}

function deleteTable(ed: Editor, index: number) {
  let n = 0;
  ed.state.doc.descendants((node, pos) => {
    if (node.type.name !== "table") return true;
    if (n++ === index) ed.view.dispatch(ed.state.tr.delete(pos, pos + node.nodeSize));
    return false;
  });
}

describe("a chart linked to a table", () => {
  test("redraws from the table's computed values when a cell changes", () => {
    const ed = editorWith(["§Intro", "", table("10", "=B2*2"), "", chart(0)].join("\n"));
    typeAt(ed, "10", "0");
    expect(chartAttrs(ed)).toEqual(expect.objectContaining({ source: 0, data: { labels: ["Jan", "Feb"], series: [{ name: "Sales", values: [100, 200] }] } }));
  });

  test("empties and unlinks when its table is deleted", () => {
    const ed = editorWith(["§Intro", "", table("1", "2"), "", chart(0)].join("\n"));
    typeAt(ed, "1", "5");
    deleteTable(ed, 0);
    expect(chartAttrs(ed)).toEqual(expect.objectContaining({ source: null, data: { labels: [], series: [] } }));
  });

  test("follows its table when an earlier table goes, and through a sort", () => {
    const ed = editorWith(["§Intro", "", table("1", "2"), "", table("7", "3"), "", chart(1)].join("\n"));
    deleteTable(ed, 0);
    expect(chartAttrs(ed).source).toBe(0);
    ed.view.dispatch(ed.state.tr.setSelection(TextSelection.create(ed.state.doc, textPos(ed, "7"))));
    expect(sortTable(ed.state, ed.view.dispatch, false)).toBeNull();
    expect(chartAttrs(ed)).toEqual(expect.objectContaining({ source: 0, data: { labels: ["Feb", "Jan"], series: [{ name: "Sales", values: [3, 7] }] } }));
  });

  test("a source past the last table is dropped; an unlinked chart is left alone", () => {
    const ed = editorWith(["§Intro", "", table("1", "2"), "", chart(3)].join("\n"));
    typeAt(ed, "Intro", "!");
    expect(chartAttrs(ed).source).toBeNull();
    const plain = editorWith(["§Intro", "", table("1", "2"), "", chart(null)].join("\n"));
    typeAt(plain, "1", "1");
    expect(chartAttrs(plain)).toEqual(expect.objectContaining({ source: null, data: { labels: [], series: [] } }));
  });

  test("a chart that arrives by paste is unlinked", () => {
    const ed = editorWith(["§Intro", "", table("1", "2")].join("\n"));
    const chartNode = ed.schema.nodes.chart.create({ kind: "bar", source: 0, data: { labels: ["x"], series: [{ name: "s", values: [1] }] } });
    ed.view.dispatch(ed.state.tr.insert(ed.state.doc.content.size, chartNode).setMeta("uiEvent", "paste"));
    expect(chartAttrs(ed)).toEqual(expect.objectContaining({ source: null, data: { labels: ["x"], series: [{ name: "s", values: [1] }] } }));
  });
});
