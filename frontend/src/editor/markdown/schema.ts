// The editor schema of page bodies as TipTap extensions: nodes, attributes and marks with
// their HTML forms. Node views and user interface are added by the editor on top.
import { Extension, Mark, Node, getSchema, getStyleProperty, mergeAttributes, type AnyExtension } from "@tiptap/core";
import type { Schema } from "@tiptap/pm/model";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import StarterKit, { type StarterKitOptions } from "@tiptap/starter-kit";
import Link from "@tiptap/extension-link";
import Highlight from "@tiptap/extension-highlight";
import { TextStyle, Color } from "@tiptap/extension-text-style";
import { BulletList, OrderedList, TaskList, TaskItem } from "@tiptap/extension-list";
import { Table, TableRow, TableHeader, TableCell } from "@tiptap/extension-table";
import { chartKind, normalizeChartData, normalizeDiagram } from "./records";

export const MAX_INDENT = 8;

/** Link schemes that are kept when a body is read; any other scheme drops the link. */
export const LINK_SCHEMES = [
  "http", "https", "ftp", "ftps", "mailto", "tel", "callto", "sms", "cid", "xmpp", "quillnest",
];

export function isAllowedHref(href: string): boolean {
  const m = /^([a-zA-Z][a-zA-Z0-9+.-]*):/.exec(href.trim());
  if (!m) return true;
  return LINK_SCHEMES.includes(m[1].toLowerCase());
}

// --- paragraph with indent -------------------------------------------------

export const IndentParagraph = Node.create({
  name: "paragraph",
  priority: 1000,
  group: "block",
  content: "inline*",
  parseHTML() {
    return [{ tag: "p" }];
  },
  renderHTML({ HTMLAttributes }) {
    return ["p", HTMLAttributes, 0];
  },
  addAttributes() {
    return {
      indent: {
        default: 0,
        parseHTML: (el: HTMLElement) => {
          const n = parseInt(el.getAttribute("data-indent") ?? "0", 10);
          return Number.isFinite(n) ? Math.max(0, Math.min(MAX_INDENT, n)) : 0;
        },
        renderHTML: (attrs: Record<string, unknown>) => {
          const indent = Number(attrs.indent) || 0;
          if (!indent) return {};
          return { "data-indent": String(indent), style: `margin-left: ${indent * 2}em` };
        },
      },
    };
  },
});

// --- lists with tightness --------------------------------------------------

const tightAttribute = {
  tight: {
    default: true,
    parseHTML: (el: HTMLElement) => el.getAttribute("data-tight") === "true" || !el.querySelector("p"),
    renderHTML: (attrs: Record<string, unknown>) => ({ "data-tight": attrs.tight ? "true" : null }),
  },
};

export const TightBulletList = BulletList.extend({
  addAttributes() {
    return { ...this.parent?.(), ...tightAttribute };
  },
});

export const TightOrderedList = OrderedList.extend({
  addAttributes() {
    return { ...this.parent?.(), ...tightAttribute };
  },
});

export const BodyTaskItem = TaskItem.extend({
  content: "(paragraph | heading) block*",
}).configure({ nested: true });

// --- links -----------------------------------------------------------------

export const BodyLink = Link.extend({
  addAttributes() {
    return {
      href: { default: null, parseHTML: (el: HTMLElement) => el.getAttribute("href") },
    };
  },
  parseHTML() {
    return [
      {
        tag: "a[href]",
        getAttrs: (el: HTMLElement) => (isAllowedHref(el.getAttribute("href") ?? "") ? null : false),
      },
    ];
  },
}).configure({
  openOnClick: false,
  autolink: true,
  protocols: [{ scheme: "quillnest", optionalSlashes: false }, "ftps", "callto", "sms", "cid", "xmpp"],
  isAllowedUri: (url: string) => isAllowedHref(url ?? ""),
});

export const BodyHighlight = Highlight.extend({
  addAttributes() {
    return {
      color: {
        default: null,
        parseHTML: (el: HTMLElement) =>
          el.getAttribute("data-color") || getStyleProperty(el, "background-color") || el.style.backgroundColor || null,
        renderHTML: (attrs: Record<string, unknown>) => {
          const color = attrs.color;
          if (typeof color !== "string" || !color) return {};
          return { "data-color": color, style: `background-color: ${color}; color: inherit` };
        },
      },
    };
  },
}).configure({ multicolor: true });

// --- image -----------------------------------------------------------------

export interface ImageLayout {
  width: number | null;
  rotate: number;
  dx: number;
  dy: number;
  refW: number;
}

function signedNumber(s: string | undefined): number {
  if (s === undefined) return 0;
  const t = s.trim();
  if (!/^[+-]?(\d+\.?\d*|\.\d+)$/.test(t)) return 0;
  return Number(t);
}

/** Reads the layout code kept in an image title ("width|rotate|dx|dy|refW"). */
export function readImageTitle(title: string | null | undefined): ImageLayout {
  const f = (title ?? "").split("|");
  const width = /^\d+$/.test(f[0] ?? "") ? parseInt(f[0], 10) : null;
  const refW = signedNumber(f[4]);
  return {
    width,
    rotate: signedNumber(f[1]),
    dx: signedNumber(f[2]),
    dy: signedNumber(f[3]),
    refW: refW < 0 ? 0 : refW,
  };
}

/** The layout code written as an image title ("" for none). */
export function imageTitle(a: { width?: unknown; rotate?: unknown; dx?: unknown; dy?: unknown; refW?: unknown }): string {
  const r = (v: unknown) => Math.round(Number(v) || 0);
  const width = a.width == null || a.width === "" || !Number.isFinite(Number(a.width)) ? null : r(a.width);
  const rotate = r(a.rotate);
  const dx = r(a.dx);
  const dy = r(a.dy);
  const refW = r(a.refW);
  if (dx !== 0 || dy !== 0) {
    const f = [width == null ? "" : String(width), String(rotate), String(dx), String(dy)];
    if (refW > 0) f.push(String(refW));
    return f.join("|");
  }
  if (rotate !== 0) return `${width == null ? "" : width}|${rotate}`;
  return width == null ? "" : String(width);
}

function layoutFromElement(el: HTMLElement): ImageLayout {
  const layout = readImageTitle(el.getAttribute("title"));
  const styleWidth = /(?:^|;)\s*width\s*:\s*(\d+)/.exec(el.getAttribute("style") ?? "");
  const attrWidth = /^\s*(\d+)/.exec(el.getAttribute("width") ?? "");
  if (styleWidth) layout.width = parseInt(styleWidth[1], 10);
  else if (attrWidth) layout.width = parseInt(attrWidth[1], 10);
  const rot = /rotate\(\s*([+-]?[\d.]+)deg\s*\)/.exec(el.getAttribute("style") ?? "");
  if (rot && Number.isFinite(Number(rot[1]))) layout.rotate = Number(rot[1]);
  return layout;
}

export const Image = Node.create({
  name: "image",
  group: "block",
  atom: true,
  draggable: true,
  addAttributes() {
    return {
      src: { default: null },
      alt: { default: null },
      title: { default: null },
      width: { default: null },
      rotate: { default: 0 },
      dx: { default: 0 },
      dy: { default: 0 },
      refW: { default: 0 },
    };
  },
  parseHTML() {
    return [
      {
        tag: "img[src]",
        getAttrs: (el: HTMLElement) => {
          const src = el.getAttribute("src") ?? "";
          if (/^data:/i.test(src.trim())) return false;
          return { src, alt: el.getAttribute("alt"), title: null, ...layoutFromElement(el) };
        },
      },
    ];
  },
  renderHTML({ node }) {
    const a = node.attrs;
    const title = imageTitle(a);
    const attrs: Record<string, string> = { src: a.src ?? "" };
    if (a.alt) attrs.alt = a.alt;
    if (title) attrs.title = title;
    if (a.width != null) attrs.width = String(Math.round(a.width));
    if (a.rotate) attrs.style = `transform: rotate(${Math.round(a.rotate)}deg)`;
    return ["img", attrs];
  },
});

// --- diagrams, charts, media, shapes, variables -------------------------------

export const Diagram = Node.create({
  name: "diagram",
  group: "block",
  atom: true,
  addAttributes() {
    return { data: { default: null, rendered: false } };
  },
  parseHTML() {
    return [
      {
        tag: "pre",
        priority: 100,
        getAttrs: (el: HTMLElement) => {
          const code = el.querySelector("code");
          if (!code || !code.classList.contains("language-diagram")) return false;
          return { data: normalizeDiagram(code.textContent ?? "") };
        },
      },
    ];
  },
  renderHTML({ node }) {
    return ["pre", ["code", { class: "language-diagram" }, JSON.stringify(normalizeDiagram(node.attrs.data))]];
  },
});

export const Chart = Node.create({
  name: "chart",
  group: "block",
  atom: true,
  addAttributes() {
    return {
      kind: { default: "bar", rendered: false },
      title: { default: "", rendered: false },
      source: { default: null, rendered: false },
      data: { default: null, rendered: false },
    };
  },
  parseHTML() {
    return [
      {
        tag: "div[data-chart]",
        getAttrs: (el: HTMLElement) => {
          const src = el.getAttribute("data-source");
          return {
            kind: chartKind(el.getAttribute("data-chart")),
            title: el.getAttribute("data-title") ?? "",
            source: src != null && /^\d+$/.test(src.trim()) ? parseInt(src, 10) : null,
            data: normalizeChartData(el.getAttribute("data-values") ?? ""),
          };
        },
      },
    ];
  },
  renderHTML({ node }) {
    const a = node.attrs;
    const attrs: Record<string, string> = { "data-chart": chartKind(a.kind) };
    if (a.title) attrs["data-title"] = String(a.title);
    if (a.source != null && Number.isInteger(a.source) && a.source >= 0) attrs["data-source"] = String(a.source);
    attrs["data-values"] = JSON.stringify(normalizeChartData(a.data ?? ""));
    attrs.class = "chart-node-html";
    return ["div", attrs];
  },
});

export const Media = Node.create({
  name: "media",
  group: "block",
  atom: true,
  addAttributes() {
    return { kind: { default: "video", rendered: false }, src: { default: "", rendered: false } };
  },
  parseHTML() {
    return [
      {
        tag: "div[data-media]",
        getAttrs: (el: HTMLElement) => ({
          kind: el.getAttribute("data-media") === "audio" ? "audio" : "video",
          src: el.getAttribute("data-src") ?? "",
        }),
      },
    ];
  },
  renderHTML({ node }) {
    return ["div", { "data-media": node.attrs.kind === "audio" ? "audio" : "video", "data-src": node.attrs.src ?? "", class: "media-node-html" }];
  },
});

export const SHAPE_VARIANTS = ["rectangle", "rounded", "pill", "circle", "ellipse", "diamond", "parallelogram", "hexagon", "triangle"];

function roundedNumber(v: string | null): number {
  const n = Number(v);
  return v != null && v.trim() !== "" && Number.isFinite(n) ? Math.round(n) : 0;
}

export const Shape = Node.create({
  name: "shape",
  group: "block",
  content: "paragraph+",
  defining: true,
  addAttributes() {
    return {
      variant: { default: "rectangle", rendered: false },
      dx: { default: 0, rendered: false },
      dy: { default: 0, rendered: false },
    };
  },
  parseHTML() {
    return [
      {
        tag: "div[data-shape]",
        getAttrs: (el: HTMLElement) => {
          const v = el.getAttribute("data-shape") ?? "";
          return {
            variant: SHAPE_VARIANTS.includes(v) ? v : "rectangle",
            dx: roundedNumber(el.getAttribute("data-dx")),
            dy: roundedNumber(el.getAttribute("data-dy")),
          };
        },
      },
    ];
  },
  renderHTML({ node }) {
    const variant = SHAPE_VARIANTS.includes(node.attrs.variant) ? node.attrs.variant : "rectangle";
    const attrs: Record<string, string> = { "data-shape": variant };
    const dx = Math.round(Number(node.attrs.dx) || 0);
    const dy = Math.round(Number(node.attrs.dy) || 0);
    if (dx || dy) {
      attrs["data-dx"] = String(dx);
      attrs["data-dy"] = String(dy);
    }
    attrs.class = `shape-node shape-${variant}`;
    return ["div", attrs, 0];
  },
});

export const Variable = Node.create({
  name: "variable",
  group: "inline",
  inline: true,
  atom: true,
  selectable: true,
  addAttributes() {
    return { name: { default: "variable", rendered: false } };
  },
  parseHTML() {
    return [
      {
        tag: "span[data-variable]",
        priority: 100,
        getAttrs: (el: HTMLElement) => ({ name: el.getAttribute("data-variable") || "variable" }),
      },
    ];
  },
  renderHTML({ node }) {
    return ["span", { "data-variable": node.attrs.name, class: "variable-chip" }, String(node.attrs.name)];
  },
  renderText({ node }) {
    return String(node.attrs.name);
  },
});

export const Redaction = Mark.create({
  name: "redaction",
  parseHTML() {
    return [{ tag: "span[data-redacted]", priority: 60 }];
  },
  renderHTML({ HTMLAttributes }) {
    return ["span", mergeAttributes(HTMLAttributes, { "data-redacted": "", class: "redacted" }), 0];
  },
});

// --- the document invariant --------------------------------------------------

/** The document invariants kept by the editor: the document ends with an empty top-level
 *  paragraph, and only top-level paragraphs carry an indent. */
export const TrailingParagraph = Extension.create({
  name: "trailingParagraph",
  addProseMirrorPlugins() {
    return [
      new Plugin({
        key: new PluginKey("trailingParagraph"),
        appendTransaction: (trs, _old, state) => {
          if (!trs.some((tr) => tr.docChanged) && state.doc.lastChild?.type.name === "paragraph") {
            if (state.doc.lastChild.childCount === 0) return null;
          }
          const tr = state.tr;
          // paragraphs moved into another block lose their indent
          for (const t of trs) {
            if (!t.docChanged) continue;
            t.mapping.maps.forEach((map, i) => {
              map.forEach((_os, _oe, start, end) => {
                const rest = t.mapping.slice(i + 1);
                const from = Math.max(0, Math.min(rest.map(start, -1), state.doc.content.size));
                const to = Math.max(from, Math.min(rest.map(end, 1), state.doc.content.size));
                state.doc.nodesBetween(from, to, (top, topPos) => {
                  if (top.type.name !== "paragraph") {
                    top.descendants((node, pos) => {
                      if (node.type.name !== "paragraph") return true;
                      if (node.attrs.indent) tr.setNodeAttribute(topPos + 1 + pos, "indent", 0);
                      return false;
                    });
                  }
                  return false;
                });
              });
            });
          }
          const last = state.doc.lastChild;
          if (!last || last.type.name !== "paragraph" || last.childCount > 0) {
            tr.insert(state.doc.content.size, state.schema.nodes.paragraph.create());
          }
          return tr.docChanged ? tr : null;
        },
      }),
    ];
  },
});

const STARTER_KIT_NAMES = [
  "blockquote", "bold", "code", "codeBlock", "hardBreak", "heading", "horizontalRule", "italic", "listItem", "strike",
  "underline", "dropcursor", "gapcursor", "undoRedo", "listKeymap",
] as const;

export interface BodyExtensionOptions {
  /** Extensions that take the place of the ones of the same name (for example a code block
   *  with syntax colouring, a resizable table or a link with other click behaviour). They must
   *  keep the node and mark names, attributes and HTML forms. */
  replace?: AnyExtension[];
  /** Further StarterKit options (for example `undoRedo: false`). */
  starterKit?: Partial<StarterKitOptions>;
}

/** Every node and mark of a page body, in the editor's order. */
export function bodyExtensions(options: BodyExtensionOptions = {}): AnyExtension[] {
  const replace = options.replace ?? [];
  const replaced = new Set(replace.map((e) => e.name));
  const kit: Partial<StarterKitOptions> = {
    paragraph: false,
    bulletList: false,
    orderedList: false,
    link: false,
    trailingNode: false,
    heading: { levels: [1, 2, 3, 4, 5, 6] },
    ...options.starterKit,
  };
  for (const name of STARTER_KIT_NAMES) if (replaced.has(name)) (kit as Record<string, unknown>)[name] = false;
  const own: AnyExtension[] = [
    IndentParagraph,
    TightBulletList,
    TightOrderedList,
    BodyLink,
    BodyHighlight,
    TextStyle,
    Color,
    Redaction,
    Image,
    Table.configure({ resizable: false }),
    TableRow,
    TableHeader,
    TableCell,
    TaskList,
    BodyTaskItem,
    Shape,
    Chart,
    Diagram,
    Media,
    Variable,
    TrailingParagraph,
  ];
  return [StarterKit.configure(kit), ...own.filter((e) => !replaced.has(e.name)), ...replace];
}

let cachedSchema: Schema | null = null;

/** The ProseMirror schema of page bodies (built once). */
export function bodySchema(): Schema {
  if (!cachedSchema) cachedSchema = getSchema(bodyExtensions());
  return cachedSchema;
}
