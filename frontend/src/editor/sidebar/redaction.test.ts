import { describe, expect, it } from "vitest";
import { applyTextTool, obfuscateText, redactBar, redactXxx } from "./redaction";
import { bodyOf, editorWith } from "../surface/test/editorHarness";

describe("text forms", () => {
  it.each([
    ["ab cd", "XX XX", "XXXXX"],
    ["a\tb\nc", "X\tX\nX", "XXXXX"],
    ["  lead", "  XXXX", "XXXXXX"],
    ["", "", ""],
    ["é!", "XX", "XX"],
  ])("%j → XXX %j, bar %j", (text, xxx, bar) => {
    expect(redactXxx(text)).toBe(xxx);
    expect(redactBar(text)).toBe(bar);
  });

  it("obfuscation keeps whitespace and length and draws from letters and digits", () => {
    const text = "ab cd\tef  g";
    for (let i = 0; i < 20; i++) {
      const out = obfuscateText(text);
      expect(out).toHaveLength(text.length);
      expect(out.replace(/[^\s]/g, "·")).toBe(text.replace(/[^\s]/g, "·"));
      expect(out.replace(/\s/g, "")).toMatch(/^[A-Za-z0-9]+$/);
    }
    expect(obfuscateText("ab", () => 0)).toBe("aa");
    expect(obfuscateText("ab", () => 0.9999)).toBe("99");
  });
});

describe("applyTextTool", () => {
  it("obfuscates two two-letter words keeping the space, and undo restores them", () => {
    const editor = editorWith("Say §ab cd§ now");
    expect(applyTextTool(editor, "obfuscate", () => 0.5)).toBeNull();
    const body = bodyOf(editor);
    expect(body).toMatch(/^Say [A-Za-z0-9]{2} [A-Za-z0-9]{2} now/);
    expect(body).not.toContain("ab cd");
    editor.commands.undo();
    expect(bodyOf(editor)).toContain("Say ab cd now");
  });

  it("redacts across marked pieces and paragraphs in one step, keeping marks", () => {
    const editor = editorWith("a§b **cd**\n\nef§g");
    expect(applyTextTool(editor, "redactXxx")).toBeNull();
    expect(bodyOf(editor)).toContain("aX **XX**\n\nXXg");
    editor.commands.undo();
    expect(bodyOf(editor)).toContain("ab **cd**\n\nefg");
  });

  it("draws five characters as five X under one bar", () => {
    const editor = editorWith("x§ab cd§y");
    applyTextTool(editor, "redactBar");
    expect(bodyOf(editor)).toContain('x<span data-redacted="" class="redacted">XXXXX</span>y');
  });

  it.each([
    ["obfuscate", "Select some text in the note first, then click Obfuscate."],
    ["redactXxx", "Select some text in the note first, then click Redact."],
    ["redactBar", "Select some text in the note first, then click Redact."],
  ] as const)("%s without a selection says %j and changes nothing", (tool, message) => {
    const editor = editorWith("ab§cd");
    expect(applyTextTool(editor, tool)).toBe(message);
    expect(bodyOf(editor)).toContain("abcd");
  });

  it("refuses in a read-only page", () => {
    const editor = editorWith("§abcd§");
    editor.setEditable(false);
    expect(applyTextTool(editor, "redactXxx")).toBe("Select some text in the note first, then click Redact.");
    expect(bodyOf(editor)).toContain("abcd");
  });
});
