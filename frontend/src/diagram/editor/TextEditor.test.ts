import { describe, expect, it } from "vitest";
import { byId, diagram } from "../model/fixture.test-util";
import { applyText } from "./TextEditor";

describe("writing edited text back", () => {
  const d = diagram(
    [["a", "rect", 0, 0, 50, 50], ["e", "entity", 100, 0, 180, 0, { text: "User", fields: [{ key: "PK", name: "id", type: "int" }] }]],
    [["ae", "a", "e"]],
  );
  it("keeps a shape's text as typed, trims a connector's label, and reads an entity's lines into fields", () => {
    expect(byId(applyText(d, "a", "Two\nlines "), "a").text).toBe("Two\nlines ");
    expect(applyText(d, "ae", "  owns  ").edges[0].label).toBe("owns");
    const e = byId(applyText(d, "e", "Person\npk id: int\n\nFK team_id: int\nnickname"), "e");
    expect(e.text).toBe("Person");
    expect(e.fields).toEqual([
      { key: "PK", name: "id", type: "int" },
      { key: "FK", name: "team_id", type: "int" },
      { key: "", name: "nickname", type: "" },
    ]);
    expect(e.h).toBe(28 + 22 * 3 + 6);
  });
});
