import { describe, expect, it } from "vitest";
import { bodyOf, editorWith } from "../surface/test/editorHarness";
import { importCsvIntoPage } from "./csvImport";

const file = (name: string, content: string | Uint8Array<ArrayBuffer>) => new File([content], name);

describe("Import CSV", () => {
  it("inserts the table at the cursor", async () => {
    const editor = editorWith("Top§");
    expect(await importCsvIntoPage(editor, file("t.tsv", "x\ty\n1\t2\n"))).toBeNull();
    expect(bodyOf(editor)).toBe("Top\n\n| x | y |\n| --- | --- |\n| 1 | 2 |");
  });

  it.each([
    ["empty.csv", "\n", "That file has no rows to import."],
    ["book.xls", "<table><tr><td></td></tr></table>", "No table was found in this file."],
    ["old.xls", new Uint8Array([0xd0, 0xcf, 0x11, 0xe0]), "Old binary .xls files can't be read"],
    ["paper.odt", "x", "\".odt\" files can't be imported."],
  ])("%s leaves the page as it was and says why", async (name, text, message) => {
    const editor = editorWith("Keep§");
    const result = await importCsvIntoPage(editor, file(name, text));
    expect(result?.ok).toBe(false);
    expect(result?.text).toContain(message);
    expect(bodyOf(editor)).toBe("Keep");
  });
});
