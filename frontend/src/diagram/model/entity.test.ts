import { describe, expect, it } from "vitest";
import { applyEntityText, entityText, readEntityText } from "./entity";
import { diagram } from "./fixture.test-util";

describe("entity text", () => {
  it("reads the name, keys in any case, names and types split at the first colon, skipping blank lines", () => {
    expect(readEntityText(" Order \npk id: int\n\n  fk customer_id : int\nnote: a:b\nPKG: text\nplain")).toEqual({
      name: "Order",
      fields: [
        { key: "PK", name: "id", type: "int" },
        { key: "FK", name: "customer_id", type: "int" },
        { key: "", name: "note", type: "a:b" },
        { key: "", name: "PKG", type: "text" },
        { key: "", name: "plain", type: "" },
      ],
    });
  });

  it("round-trips through the editing text and resizes the entity", () => {
    const n = diagram([["e", "entity", 0, 0, 180, 0, { text: "Customer", fields: [{ key: "PK", name: "id", type: "int" }] }]]).nodes[0];
    expect(entityText(n)).toBe("Customer\nPK id: int");
    const edited = applyEntityText(n, entityText(n) + "\nname: text\nemail: text");
    expect(edited.fields).toHaveLength(3);
    expect(edited.h).toBe(28 + 22 * 3 + 6);
    expect(applyEntityText(n, "Empty").h).toBe(28 + 22 + 6);
  });
});
