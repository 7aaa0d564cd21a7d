// The benchmark's anchor: the editor framework with only its starter kit, loading the same body
// (rendered to HTML by the same Markdown reader settings) in one step.
import { Editor } from "@tiptap/core";
import StarterKit from "@tiptap/starter-kit";
import { createMarkdownIt } from "../src/editor/markdown";

const editor = new Editor({ element: document.getElementById("root")!, extensions: [StarterKit], content: "" });
const md = createMarkdownIt();

declare global {
  interface Window {
    __anchor: { load: (body: string) => void; editor: Editor };
  }
}

window.__anchor = {
  load: (body: string) => void editor.commands.setContent(md.render(body), { emitUpdate: false }),
  editor,
};
document.title = "anchor ready";
