import { describe, expect, test } from "vitest";
import { writeBody } from "../surface/body";
import { editorWith } from "../surface/test/editorHarness";
import { importIntoPage } from "./PageImport";

const file = (name: string, text: string) => new File([text], name);

describe("importing into the open page", () => {
  test("a document is added at the end of the page, with its warnings in the notice", async () => {
    const editor = editorWith("# Plan§");
    expect(await importIntoPage(editor, file("data.csv", "a,b\n1,2\n"), "document")).toBe('Imported "data.csv"');
    expect(writeBody(editor)).toBe("# Plan\n\n| a | b |\n| --- | --- |\n| 1 | 2 |");
    editor.destroy();
  });

  test.each([
    ["empty.csv", "\n", 'Nothing could be read from "empty.csv".'],
    ["book.xls", "<table><tr><td></td></tr></table>", "No table was found in this file."],
    ["paper.odt", "x", 'Import failed: ".odt" files can\'t be imported.'],
  ])("%s leaves the page as it was", async (name, text, notice) => {
    const editor = editorWith("Keep§");
    expect(await importIntoPage(editor, file(name, text), "document")).toBe(notice);
    expect(writeBody(editor)).toBe("Keep");
    editor.destroy();
  });
});
