import { describe, expect, it } from "vitest";
import { insertBodyAtCursor, insertChart, insertElement, insertMediaPath, insertPicturePath, insertShape, insertSpreadsheet } from "./inserts";
import { bodyOf, editorWith } from "../surface/test/editorHarness";

type Ed = ReturnType<typeof editorWith>;

describe("sidebar inserts", () => {
  it("a shape holds one empty paragraph with the cursor in it, so typing goes inside", () => {
    const editor = editorWith("First§");
    insertShape(editor, "diamond");
    editor.commands.insertContent("Yes?");
    expect(bodyOf(editor)).toMatch(/^First\n\n<div data-shape="diamond"[^>]*>\n(<p>)?Yes\?(<\/p>)?\n<\/div>$/);
    editor.commands.undo();
    editor.commands.undo();
    expect(bodyOf(editor)).toBe("First");
  });

  it.each([
    ["a chart of the kind with the default data", (e: Ed) => insertChart(e, "radar"), /<div data-chart="radar" data-values="\{[^"]*Q1/],
    ["a picture of a stored asset", (e: Ed) => insertPicturePath(e, "assets/a.gif"), /!\[\]\(assets\/a\.gif\)/],
    ["an audio block", (e: Ed) => insertMediaPath(e, "audio", "assets/s.ogg"), /<div data-media="audio" data-src="assets\/s\.ogg"/],
    ["an empty diagram", (e: Ed) => insertElement(e, "diagram"), /^Text\n\n```diagram\n\{[^\n]*"nodes":\[\n\],"edges":\[\n\]\}\n```$/],
    ["the sample entity-relation diagram", (e: Ed) => insertElement(e, "erd"), /^Text\n\n```diagram\n\{[^\n]*"nodes":\[\n\{"id":"customer","kind":"entity"/],
    ["a 3 × 3 table with a header row", (e: Ed) => insertElement(e, "table"), /^Text\n\n\|( +\|){3}\n\|( -+ \|){3}(\n\|( +\|){3}){2}$/],
    ["a 6 × 4 spreadsheet", (e: Ed) => insertSpreadsheet(e), /^Text\n\n\|( +\|){4}\n\|( -+ \|){4}(\n\|( +\|){4}){5}$/],
  ])("%s goes in at the cursor in one step", (_label, insert, shape) => {
    const editor = editorWith("Text§");
    insert(editor);
    expect(bodyOf(editor)).toMatch(shape);
    editor.commands.undo();
    expect(bodyOf(editor)).toBe("Text");
  });

  it("imported body text goes in at the cursor, splitting the paragraph", () => {
    const editor = editorWith("Before§After");
    insertBodyAtCursor(editor, "| a | b |\n| --- | --- |\n| 1 | 2 |\n\n");
    expect(bodyOf(editor)).toBe("Before\n\n| a | b |\n| --- | --- |\n| 1 | 2 |\n\nAfter");
    editor.commands.undo();
    expect(bodyOf(editor)).toBe("BeforeAfter");
  });
});

describe("shapes and charts asked for inside a table", () => {
  it.each([
    ["a chart", (e: Ed) => insertChart(e, "pie"), '<div data-chart="pie"'],
    ["a shape", (e: Ed) => insertShape(e, "pill"), '<div data-shape="pill"'],
  ])("%s goes right after the table, not into the cell", (_label, insert, start) => {
    const editor = editorWith("| a | b |\n| --- | --- |\n| 1§ | 2 |\n\nEnd");
    insert(editor);
    const body = bodyOf(editor);
    expect(body.startsWith("| a | b |\n| --- | --- |\n| 1 | 2 |\n\n" + start)).toBe(true);
    expect(body.endsWith("\n\nEnd")).toBe(true);
  });
});

describe("one insert after another", () => {
  it("keeps every picture: the cursor never ends up selecting a picture that would be replaced", () => {
    const editor = editorWith("Signed§\n\n![](assets/old.png)");
    insertPicturePath(editor, "assets/a.png");
    insertPicturePath(editor, "assets/b.png");
    const pictures = bodyOf(editor).match(/assets\/\w+\.png/g);
    expect(pictures?.sort()).toEqual(["assets/a.png", "assets/b.png", "assets/old.png"]);
  });
});
