import { describe, expect, it } from "vitest";
import { listVariables } from "./variableList";
import { editorWith } from "../surface/test/editorHarness";
import { renameVariables } from "../surface/variables";

const v = (name: string) => `<span data-variable="${name}" class="variable-chip">${name}</span>`;

describe("variables of a page", () => {
  it("lists distinct names in order with counts, and follows a rename everywhere", () => {
    const editor = editorWith(`Dear ${v("name")}, on ${v("date")}\n\n- ${v("name")} again ${v("name")}`);
    expect(listVariables(editor.state.doc)).toEqual({ total: 4, rows: [{ name: "name", count: 3 }, { name: "date", count: 1 }] });
    renameVariables(editor, "name", "date");
    expect(listVariables(editor.state.doc)).toEqual({ total: 4, rows: [{ name: "date", count: 4 }] });
    editor.commands.undo();
    expect(listVariables(editor.state.doc).rows).toEqual([{ name: "name", count: 3 }, { name: "date", count: 1 }]);
  });

  it("is empty for a page without variables", () => {
    expect(listVariables(editorWith("plain [name] text").state.doc)).toEqual({ total: 0, rows: [] });
  });
});
