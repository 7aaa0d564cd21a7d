// Page bodies rendered without the editor, for export from Home: Markdown to HTML with raw
// HTML, single line breaks as breaks and bare addresses as links; a picture whose title starts
// with digits takes that width (capped at the column); a diagram becomes a placeholder; asset
// sources point at the assets folder; active content is removed before anything uses it.
import MarkdownIt from "markdown-it";
import DOMPurify from "dompurify";

export const DIAGRAM_PLACEHOLDER = "<p><em>[Diagram — open the page and export it there to include the drawing]</em></p>";

let md: MarkdownIt | null = null;

function exportMarkdown(): MarkdownIt {
  if (md) return md;
  const m = new MarkdownIt("default", { html: true, breaks: true, linkify: true });
  m.renderer.rules.image = (tokens, idx, options, _env, self) => {
    const token = tokens[idx];
    const title = token.attrGet("title") ?? "";
    const width = /^\d+/.exec(title);
    if (width) {
      const at = token.attrIndex("title");
      if (at >= 0) token.attrs!.splice(at, 1);
      token.attrSet("style", `width:${width[0]}px;max-width:100%`);
    }
    token.attrSet("alt", self.renderInlineAsText(token.children ?? [], options, _env));
    return self.renderToken(tokens, idx, options);
  };
  const fence = m.renderer.rules.fence!;
  m.renderer.rules.fence = (tokens, idx, options, env, self) => {
    if (tokens[idx].info.trim() === "diagram") return DIAGRAM_PLACEHOLDER;
    return fence(tokens, idx, options, env, self);
  };
  md = m;
  return m;
}

/** Markdown body to HTML (not yet cleaned of active content). */
export function renderMarkdown(body: string): string {
  return exportMarkdown().render(body);
}

/** The part of an "assets/…" or "assets\…" source after the folder: decoded, split at both
 *  slashes, empty and ".." parts dropped, joined with "/"; null for any other source. */
export function assetPath(src: string): string | null {
  const m = /^assets[/\\](.*)$/s.exec(src);
  if (!m) return null;
  let rest = m[1];
  try {
    rest = decodeURIComponent(rest);
  } catch {
    /* kept as written */
  }
  return rest
    .split(/[/\\]/)
    .filter((p) => p !== "" && p !== "..")
    .join("/");
}

/** Where an asset source points in an export: for PDF the webview's address of the file, for
 *  Word a file URL; with no known folder the relative path stays. */
export function assetSource(path: string, target: "pdf" | "doc", assetsDir: string, assetUrl: (abs: string) => string): string {
  if (!assetsDir) return `assets/${path}`;
  const dir = assetsDir.replace(/\\/g, "/").replace(/\/+$/, "");
  if (target === "pdf") return assetUrl(`${dir}/${path}`);
  return `file:///${dir.replace(/^\/+/, "")}/${path}`;
}

/** Removes script elements, event-handler attributes and script addresses. */
export function removeActiveContent(html: string): string {
  return DOMPurify.sanitize(html, { ADD_ATTR: ["target"], ALLOWED_URI_REGEXP: /^(?:(?:https?|mailto|tel|file|quillnest):|[^a-z]|[a-z+.-]+(?:[^a-z+.\-:]|$))/i });
}

/** A body as clean HTML for export, asset sources rewritten for the target. */
export function renderBodyForExport(
  body: string,
  target: "pdf" | "doc",
  assetsDir: string,
  assetUrl: (abs: string) => string,
  clean: (html: string) => string = removeActiveContent,
): string {
  const cleaned = clean(renderMarkdown(body));
  const tpl = document.createElement("template");
  tpl.innerHTML = cleaned;
  for (const el of tpl.content.querySelectorAll("[src]")) {
    const path = assetPath(el.getAttribute("src") ?? "");
    if (path !== null) el.setAttribute("src", assetSource(path, target, assetsDir, assetUrl));
  }
  return tpl.innerHTML;
}
