// The HTML of an open page handed to the host's Word export: built from the editor's HTML,
// with diagrams as pictures (the drawing on the page when there is one, else drawn from the
// block's record), highlights as coloured spans Word keeps, page links as their text, asset
// sources as file addresses, and the page heading in front.
import { diagramSvg, type Accent } from "./diagramSvg";
import { pageHeaderHtml } from "./header";

const DEFAULT_HIGHLIGHT = "#fef08a";

export interface WordPage {
  title: string;
  subject: string;
  tags: readonly string[];
}

/** `editorHtml`: the editor's serialisation of the document. `diagramSnapshots`: SVG markup of
 *  each diagram as drawn on the page, in document order (null where there is none).
 *  `accent`: the colours of shapes in the default colour. */
export function wordHtml(
  editorHtml: string,
  page: WordPage,
  assetsDir: string,
  diagramSnapshots: readonly (string | null)[] = [],
  accent?: Accent,
): string {
  const tpl = document.createElement("template");
  tpl.innerHTML = editorHtml;
  const root = tpl.content;

  const diagrams = [...root.querySelectorAll("pre")].filter((pre) => pre.hasAttribute("data-diagram") || pre.querySelector(":scope > code.language-diagram"));
  diagrams.forEach((pre, i) => {
    const svg = diagramSnapshots[i] ?? diagramSvg(pre.querySelector("code")?.textContent ?? pre.getAttribute("data-diagram") ?? "", accent);
    if (!svg) return;
    const holder = document.createElement("template");
    holder.innerHTML = svg;
    pre.replaceWith(holder.content);
  });

  for (const mark of [...root.querySelectorAll("mark")]) {
    const color = mark.getAttribute("data-color") || (mark as HTMLElement).style?.backgroundColor || DEFAULT_HIGHLIGHT;
    const span = document.createElement("span");
    const hint = color.toLowerCase() === DEFAULT_HIGHLIGHT ? ";mso-highlight:yellow" : "";
    span.setAttribute("style", `background:${color}${hint}`);
    span.append(...mark.childNodes);
    mark.replaceWith(span);
  }

  for (const a of [...root.querySelectorAll("a[href]")]) {
    if ((a.getAttribute("href") ?? "").toLowerCase().startsWith("quillnest://")) a.replaceWith(...a.childNodes);
  }

  if (assetsDir) {
    const prefix = `file:///${assetsDir.replace(/\\/g, "/").replace(/^\/+/, "").replace(/\/+$/, "")}/`;
    for (const el of root.querySelectorAll("[src]")) {
      const src = el.getAttribute("src") ?? "";
      if (src.startsWith("assets/")) el.setAttribute("src", prefix + src.slice("assets/".length));
    }
  }

  return pageHeaderHtml(page, { metaClass: false }) + tpl.innerHTML;
}
