import { describe, expect, test } from "vitest";
import { Editor } from "@tiptap/core";
import { bodyExtensions } from "./index";
import { p, pi, t } from "./test/build";

describe("editor invariants", () => {
  test("an empty paragraph is kept at the end, and indents stay at the top level", () => {
    const editor = new Editor({ extensions: bodyExtensions(), content: { type: "doc", content: [pi(2, t("a"))] } });
    try {
      // setting content appends the trailing paragraph
      editor.commands.insertContentAt(editor.state.doc.content.size, p(t("b")));
      const json = editor.getJSON();
      expect(json.content!.at(-1)).toEqual({ type: "paragraph", attrs: { indent: 0 } });
      // wrapping the indented paragraph in a quote resets its indent
      editor.commands.setTextSelection(2);
      editor.commands.wrapIn("blockquote");
      const quoted = editor.getJSON().content![0];
      expect(quoted.type).toBe("blockquote");
      expect(quoted.content![0]).toEqual(p(t("a")) && { type: "paragraph", attrs: { indent: 0 }, content: [t("a")] });
      expect(editor.getJSON().content!.at(-1)!.content).toBeUndefined();
    } finally {
      editor.destroy();
    }
  });
});

describe("extension replacement", () => {
  test("a code block with colouring takes the place of the plain one, the schema keeps its names", async () => {
    const { getSchema } = await import("@tiptap/core");
    const { CodeBlockLowlight } = await import("@tiptap/extension-code-block-lowlight");
    const { createLowlight, common } = await import("lowlight");
    const { bodySchema } = await import("./index");
    const schema = getSchema(bodyExtensions({ replace: [CodeBlockLowlight.configure({ lowlight: createLowlight(common) })] }));
    const base = bodySchema();
    expect(Object.keys(schema.nodes).sort()).toEqual(Object.keys(base.nodes).sort());
    expect(Object.keys(schema.marks).sort()).toEqual(Object.keys(base.marks).sort());
    expect(Object.keys(schema.nodes.codeBlock.spec.attrs!)).toContain("language");
  });
});
