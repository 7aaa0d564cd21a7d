import { describe, expect, test } from "vitest";
import { TextSelection } from "@tiptap/pm/state";
import type { Editor } from "@tiptap/core";
import { editorWith } from "../../editor/surface/test/editorHarness";
import { referenceSlot, referenceSpans } from "./references";

const BODY = ["| Item | Qty | Total |", "| --- | --- | --- |", "| a | 2 | =B2*3 |", "| b | 5 | =SUM(B2:B3)+C2 |", "| c | x | =B3/0 |", "", "§after"].join("\n");

function cells(ed: Editor) {
  return [...ed.view.dom.querySelectorAll("td")].map((td) => ({
    text: td.textContent,
    value: td.getAttribute("data-value"),
    title: td.getAttribute("title"),
    cls: td.className,
    style: td.getAttribute("style") ?? "",
  }));
}

/** Puts the caret at the end of the text of the first cell whose text is `text`. */
function caretInto(ed: Editor, text: string) {
  let at = -1;
  ed.state.doc.descendants((node, pos) => {
    if (at < 0 && node.isText && node.text === text) at = pos + text.length;
    return at < 0;
  });
  ed.view.dispatch(ed.state.tr.setSelection(TextSelection.create(ed.state.doc, at)));
}

describe("formula cells in the page", () => {
  test("show computed values with the formula as tooltip, errors in the error style", () => {
    const ed = editorWith(BODY);
    ed.setEditable(true);
    const c = cells(ed);
    expect(c[2]).toMatchObject({ value: "6", title: "=B2*3", cls: "qn-formula" });
    expect(c[5]).toMatchObject({ value: "13", title: "=SUM(B2:B3)+C2" });
    expect(c[8]).toMatchObject({ value: "#DIV/0!", cls: "qn-formula qn-formula-error" });
    expect(c[1].value).toBeNull();
  });

  test("the cell being edited shows its formula with its references outlined and coloured", () => {
    const ed = editorWith(BODY);
    ed.setEditable(true);
    caretInto(ed, "=SUM(B2:B3)+C2");
    const c = cells(ed);
    expect(c[5].value).toBeNull();
    expect(c[5].text).toBe("=SUM(B2:B3)+C2");
    expect(c[1]).toMatchObject({ cls: "qn-formula-ref", style: "--qn-ref: #3b82f6;" });
    expect(c[4]).toMatchObject({ cls: "qn-formula-ref", style: "--qn-ref: #3b82f6;" });
    expect(c[2].style).toBe("--qn-ref: #ef4444;");
    expect(c[2].value).toBe("6");
    const coloured = [...ed.view.dom.querySelectorAll(".qn-formula-ref-text")].map((e) => e.textContent);
    expect(coloured).toEqual(["B2:B3", "C2"]);
  });

  test("values follow every change", () => {
    const ed = editorWith(BODY);
    ed.setEditable(true);
    caretInto(ed, "5");
    ed.commands.insertContent("0");
    expect(cells(ed)[5].value).toBe("58");
  });

  test("a read-only page shows values even in the cell holding the selection", () => {
    const ed = editorWith(BODY);
    ed.setEditable(false);
    caretInto(ed, "=B2*3");
    expect(cells(ed)[2].value).toBe("6");
  });
});

describe("values through changes of the page", () => {
  const TWO = ["Intro", "", "| A | B |", "| --- | --- |", "| 1 | =A2*2 |", "", "| C | D |", "| --- | --- |", "| 5 | =A2+1 |", "", "§end"].join("\n");
  const values = (ed: Editor) => cells(ed).map((c) => c.value);
  /** Position just after the first text node reading `text`. */
  const after = (ed: Editor, text: string) => {
    let at = -1;
    ed.state.doc.descendants((node, pos) => {
      if (at < 0 && node.isText && node.text === text) at = pos + text.length;
      return at < 0;
    });
    return at;
  };
  const tables = (ed: Editor) => {
    const out: { node: Editor["state"]["doc"]; pos: number }[] = [];
    ed.state.doc.forEach((node, pos) => void (node.type.name === "table" && out.push({ node, pos })));
    return out;
  };

  test.each<[string, (ed: Editor) => void, (string | null)[]]>([
    ["text typed before the tables", (ed) => ed.view.dispatch(ed.state.tr.insertText("duction", after(ed, "Intro"))), [null, "2", null, "6"]],
    ["a cell edited in the first table", (ed) => ed.view.dispatch(ed.state.tr.insertText("0", after(ed, "1"))), [null, "20", null, "6"]],
    ["a cell edited in the second table", (ed) => ed.view.dispatch(ed.state.tr.insertText("0", after(ed, "5"))), [null, "2", null, "51"]],
    ["the first table deleted", (ed) => ed.view.dispatch(ed.state.tr.delete(tables(ed)[0].pos, tables(ed)[0].pos + tables(ed)[0].node.nodeSize)), [null, "6"]],
    ["the same table placed again at the end", (ed) => ed.view.dispatch(ed.state.tr.insert(ed.state.doc.content.size, tables(ed)[0].node)), [null, "2", null, "6", null, "2"]],
    ["a formula turned into text", (ed) => ed.view.dispatch(ed.state.tr.delete(after(ed, "=A2*2") - 5, after(ed, "=A2*2") - 4)), [null, null, null, "6"]],
  ])("%s", (_name, change, want) => {
    const ed = editorWith(TWO);
    ed.setEditable(true);
    expect(values(ed)).toEqual([null, "2", null, "6"]);
    change(ed);
    expect(values(ed)).toEqual(want);
  });

  test("moving between formula cells of two tables shows each formula in turn, and undo brings values back", () => {
    const ed = editorWith(TWO);
    ed.setEditable(true);
    caretInto(ed, "=A2+1");
    expect(values(ed)).toEqual([null, "2", null, null]);
    expect(cells(ed)[2].cls).toBe("qn-formula-ref");
    caretInto(ed, "=A2*2");
    expect(values(ed)).toEqual([null, null, null, "6"]);
    expect(cells(ed)[0].cls).toBe("qn-formula-ref");
    expect(cells(ed)[2].cls).toBe("");
    ed.view.dispatch(ed.state.tr.setSelection(TextSelection.create(ed.state.doc, after(ed, "end"))));
    expect(values(ed)).toEqual([null, "2", null, "6"]);
    ed.view.dispatch(ed.state.tr.delete(tables(ed)[0].pos, tables(ed)[0].pos + tables(ed)[0].node.nodeSize));
    ed.commands.undo();
    expect(values(ed)).toEqual([null, "2", null, "6"]);
  });
});

describe("references in a formula's text", () => {
  test("spans of references and ranges, functions and names left out", () => {
    expect(referenceSpans("=SUM($A$1:B3)+c2*LOG10(4)").map((s) => [s.from, s.to, s.r0, s.c0, s.r1, s.c1])).toEqual([
      [5, 12, 0, 0, 2, 1],
      [14, 16, 1, 2, 1, 2],
    ]);
  });

  test.each([
    ["=", 1, 1, [1, 1]],
    ["=SUM(", 5, 5, [5, 5]],
    ["=A1 + ", 6, 6, [6, 6]],
    ["=A1", 3, 3, [1, 3]],
    ["=SUM(A1:B2", 10, 10, [5, 10]],
    ["=SUM(A1", 6, 6, null],
    ["=SUM", 4, 4, null],
    ["=12", 3, 3, null],
    ["=A1+B2", 1, 3, [1, 3]],
  ])("slot in %s at %i", (formula, from, to, want) => {
    const slot = referenceSlot(formula, from, to);
    expect(slot ? [slot.from, slot.to] : null).toEqual(want);
  });
});

describe("a large sheet", () => {
  test("values follow a change right after it is painted", async () => {
    const rows = Array.from({ length: 260 }, (_, i) => `| ${i + 1} | =A${i + 2}*2 | x | y |`);
    const ed = editorWith(["| N | Double | C | D |", "| --- | --- | --- | --- |", ...rows, "", "§end"].join("\n"));
    ed.setEditable(true);
    expect(ed.view.dom.querySelectorAll("td")[1].getAttribute("data-value")).toBe("2");
    let at = -1;
    ed.state.doc.descendants((n, pos) => {
      if (at < 0 && n.isText && n.text === "1") at = pos + 1;
      return at < 0;
    });
    ed.view.dispatch(ed.state.tr.insertText("5", at));
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 10)));
    expect(ed.view.dom.querySelectorAll("td")[1].getAttribute("data-value")).toBe("30");
  }, 20_000);
});
