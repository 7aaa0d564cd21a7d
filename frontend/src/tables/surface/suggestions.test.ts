import { describe, expect, test } from "vitest";
import { editorWith, press } from "../../editor/surface/test/editorHarness";
import { suggestionFor, suggestionsKey } from "./suggestions";

describe("which names are offered", () => {
  test.each([
    ["=", 1, "", 83],
    ["=su", 1, "SU", 4],
    ["=A1+co", 4, "CO", 7],
    ["=IF(A1, av", 8, "AV", 3],
    ["=1 &  tr", 6, "TR", 3],
  ])("%s", (before, start, query, count) => {
    const s = suggestionFor(before)!;
    expect([s.start, s.query, s.names.length]).toEqual([start, query, count]);
    expect(s.names.every((n) => n.startsWith(query))).toBe(true);
  });

  test.each(["=SUM(A1", "=A1", "=12", "text", "=\"su", "=sum(1)x", "=zz"])("nothing for %s", (before) => expect(suggestionFor(before)).toBeNull());
});

describe("the menu in a formula cell", () => {
  const body = (cell: string) => ["| A | B |", "| --- | --- |", `| 1 | ${cell} |`].join("\n");
  const state = (ed: ReturnType<typeof editorWith>) => suggestionsKey.getState(ed.state)!;
  const cellText = (ed: ReturnType<typeof editorWith>) => ed.state.doc.child(0).child(1).child(1).textContent;

  test("Down wraps round and Enter writes the chosen name with its parenthesis", () => {
    const ed = editorWith(body("=A2+su§"));
    ed.setEditable(true);
    ed.view.dispatch(ed.state.tr.setSelection(ed.state.selection));
    expect(state(ed).active!.names).toEqual(["SUBSTITUTE", "SUM", "SUMIF", "SUMPRODUCT"]);
    for (let i = 0; i < 5; i++) press(ed, "ArrowDown");
    expect(state(ed).index).toBe(1);
    press(ed, "ArrowUp");
    press(ed, "ArrowUp");
    expect(state(ed).index).toBe(3);
    expect(press(ed, "Enter")).toBe(true);
    expect(cellText(ed)).toBe("=A2+SUMPRODUCT(");
  });

  test("Escape hides the menu until the name changes", () => {
    const ed = editorWith(body("=co§"));
    ed.setEditable(true);
    ed.view.dispatch(ed.state.tr.setSelection(ed.state.selection));
    expect(press(ed, "Escape")).toBe(true);
    expect(state(ed).hidden).not.toBeNull();
    ed.commands.insertContent("u");
    expect(state(ed).hidden).toBeNull();
    expect(state(ed).active!.names).toEqual(["COUNT", "COUNTA", "COUNTBLANK", "COUNTIF"]);
    press(ed, "Tab");
    expect(cellText(ed)).toBe("=COUNT(");
  });
});
