// Reading a page body: Markdown text -> ProseMirror document.
//
// The text is tokenised by markdown-it (html, linkify, breaks, task lists) and the document is
// built straight from the tokens, which gives the same document as rendering to HTML and reading
// that HTML with the schema's rules, without building a DOM for the whole page. Raw HTML blocks
// (tables and task lists in HTML form, charts, media, shapes, "<p></p>") are read through the
// schema's HTML rules; inline HTML tags (u, mark, styled spans, variables, br, img) are read
// here as a small tag stream.
import MarkdownIt from "markdown-it";
import type { Token } from "markdown-it/index.js";
import {
  DOMParser as PMDOMParser,
  Fragment,
  Mark,
  type Node as PMNode,
  type NodeType,
  type Schema,
} from "@tiptap/pm/model";
import { bodySchema, isAllowedHref, MAX_INDENT, readImageTitle } from "./schema";
import { normalizeDiagram } from "./records";
import { writtenTight } from "./layout";

// --- markdown-it --------------------------------------------------------------

const TASK_MARKERS: Record<string, boolean> = { "[ ]": false, "[x]": true, "[X]": true };

/** Turns list items whose paragraph starts with "[ ] ", "[x] " or "[X] " (or is exactly such a
 *  marker) into task items: a checkbox replaces the marker, the item gets class
 *  "task-list-item" and its list "contains-task-list". */
function taskListRule(state: { src: string; tokens: Token[]; Token: new (type: string, tag: string, nesting: number) => Token }): void {
  const tokens = state.tokens;
  if (!/\[[ xX]\]/.test(state.src)) return;
  const lists: Token[] = [];
  for (let i = 0; i < tokens.length; i++) {
    const inline = tokens[i];
    if (inline.type === "bullet_list_open" || inline.type === "ordered_list_open") lists.push(inline);
    else if (inline.type === "bullet_list_close" || inline.type === "ordered_list_close") lists.pop();
    if (i < 2 || inline.type !== "inline" || tokens[i - 1].type !== "paragraph_open" || tokens[i - 2].type !== "list_item_open") continue;
    const children = inline.children;
    if (!children || children.length === 0 || children[0].type !== "text") continue;
    const first = children[0];
    const head = first.content.slice(0, 3);
    if (!(head in TASK_MARKERS)) continue;
    const exact = children.length === 1 && first.content === head;
    const prefixed = first.content.length > 3 && first.content[3] === " ";
    if (!exact && !prefixed) continue;
    const checked = TASK_MARKERS[head];
    first.content = first.content.slice(3).replace(/^[ \t]+/, "");
    const box = new state.Token("html_inline", "", 0);
    box.content = `<input class="task-list-item-checkbox" type="checkbox" disabled=""${checked ? ' checked=""' : ""}>`;
    box.meta = { taskCheckbox: true };
    children.unshift(box);
    if (first.content === "") children.splice(1, 1);
    const item = tokens[i - 2];
    item.attrJoin("class", "task-list-item");
    item.meta = { ...(item.meta ?? {}), task: true, checked };
    const list = lists[lists.length - 1];
    if (list) {
      if (!list.meta?.task) list.attrJoin("class", "contains-task-list");
      list.meta = { ...(list.meta ?? {}), task: true };
    }
  }
}

/** The markdown-it instance of the body dialect (also used to render bodies to HTML). */
export function createMarkdownIt(): MarkdownIt {
  const md = new MarkdownIt("default", { html: true, linkify: true, breaks: true, langPrefix: "language-" });
  md.core.ruler.after("inline", "task_lists", taskListRule as never);
  return md;
}

let sharedMd: MarkdownIt | null = null;
export function markdownIt(): MarkdownIt {
  if (!sharedMd) sharedMd = createMarkdownIt();
  return sharedMd;
}

/** Whether two addresses differ at most in percent-encoding (markdown-it percent-encodes the
 *  characters an address may not hold as they stand). */
export function sameAddress(a: string, b: string): boolean {
  if (a === b) return true;
  try {
    return decodeURI(a) === decodeURI(b);
  } catch {
    return false;
  }
}

/** The address of an a element in the text, in the form markdown-it gives the address of a
 *  Markdown link when that is the same address. */
function inlineHref(href: string): string {
  const normal = markdownIt().normalizeLink(href);
  return sameAddress(normal, href) ? normal : href;
}

// --- small HTML helpers -----------------------------------------------------------

const NAMED_ENTITIES: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'", nbsp: "\u00a0" };

function decodeAttr(v: string): string {
  if (!v.includes("&")) return v;
  return v.replace(/&(#x[0-9a-fA-F]+|#\d+|[a-zA-Z]+);/g, (all, e: string) => {
    if (e[0] === "#") {
      const code = e[1] === "x" || e[1] === "X" ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
      return Number.isFinite(code) && code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : all;
    }
    return NAMED_ENTITIES[e] ?? all;
  });
}

interface Tag {
  close: boolean;
  name: string;
  attrs: Record<string, string>;
}

function parseTag(html: string): Tag | null {
  const m = /^<(\/?)([a-zA-Z][a-zA-Z0-9-]*)([\s\S]*?)\/?>$/.exec(html.trim());
  if (!m) return null;
  const attrs: Record<string, string> = {};
  const re = /([^\s"'=<>`/]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))?/g;
  let a: RegExpExecArray | null;
  while ((a = re.exec(m[3]))) attrs[a[1].toLowerCase()] = decodeAttr(a[2] ?? a[3] ?? a[4] ?? "");
  return { close: m[1] === "/", name: m[2].toLowerCase(), attrs };
}

function styleProp(style: string | undefined, prop: string): string | null {
  if (!style) return null;
  for (const part of style.split(";")) {
    const i = part.indexOf(":");
    if (i > 0 && part.slice(0, i).trim().toLowerCase() === prop) return part.slice(i + 1).trim().replace(/['"]+/g, "");
  }
  return null;
}

// --- building the document -----------------------------------------------------------

type Seg = PMNode[] | PMNode | null; // a run of inline nodes, a block lifted out of the text, or a dropped block

interface ParaEntry {
  para: true;
  attrs: Record<string, unknown> | null;
  segs: Seg[];
  nonEmpty: boolean;
  holdsBlock: boolean;
}

type Child = PMNode | ParaEntry;

interface Frame {
  kind: string;
  attrs: Record<string, unknown> | null;
  children: Child[];
  looseParagraph?: boolean; // a list item holding a visible paragraph
  task?: boolean;
  checked?: boolean;
}

function isEntry(c: Child): c is ParaEntry {
  return (c as ParaEntry).para === true;
}

export interface ParseOptions {
  /** Keep an empty paragraph at the end of the document (the editor's invariant). Default true. */
  trailingParagraph?: boolean;
  /** The schema to build in: an editor's own instance of the body schema (default: the shared one). */
  schema?: Schema;
}

class Builder {
  readonly s: Schema;
  private readonly htmlParser: PMDOMParser;

  constructor(schema: Schema) {
    this.s = schema;
    this.htmlParser = PMDOMParser.fromSchema(schema);
  }

  make(type: NodeType, attrs: Record<string, unknown> | null, children: PMNode[]): PMNode {
    const frag = fragment(children);
    // inline content built here always fits a text block
    if (type.isTextblock && type !== this.s.nodes.codeBlock) return this.node(type, attrs, frag);
    if (type.validContent(frag)) return this.node(type, attrs, frag);
    const filled = type.createAndFill(attrs, frag);
    if (filled) return filled;
    this.unchecked = true;
    return type.create(attrs, frag);
  }

  /** Whether a node of the last document was built without its content fitting (then the
   *  document is checked as a whole). */
  unchecked = false;

  // Within one document, nodes with the same attributes share one attributes object, and text
  // nodes with the same marks one array of marks: a long body has tens of thousands of nodes,
  // and a copy of each for every node would only make the document bigger to hold and to walk.
  private markSets: MarkSetTrie = new Map();
  private readonly shapes = new Map<string, PMNode>();

  /** Forgets the shared attributes and marks of the last document. */
  private resetShared(): void {
    this.markSets = new Map();
    this.shapes.clear();
  }

  /** The array of this document for a set of marks (in the order of the schema). */
  sharedMarks(set: readonly Mark[]): readonly Mark[] {
    if (set.length === 0) return Mark.none;
    let level = this.markSets;
    let entry: MarkSetEntry | undefined;
    for (let i = 0; i < set.length; i++) {
      entry = level.get(set[i]);
      if (!entry) {
        entry = { set: null, next: null };
        level.set(set[i], entry);
      }
      if (i < set.length - 1) level = entry.next ??= new Map();
    }
    // a copy of the exact size: the set was built by adding to an array
    return (entry!.set ??= set.slice());
  }

  /** A text node with a shared array of marks (the schema's own constructor copies it). */
  textNode(text: string, marks: readonly Mark[]): PMNode {
    const node = this.s.text(text);
    return marks.length ? node.mark(marks) : node;
  }

  /** A node whose attributes object is shared with the earlier nodes of this document that have
   *  the same attributes; attributes that are not plain values are given to the node as they are. */
  node(type: NodeType, attrs: Record<string, unknown> | null, content: Fragment): PMNode {
    if (!attrs || content.size === 0) return type.create(attrs, content);
    let key = type.name;
    for (const name in attrs) {
      const v = attrs[name];
      if (v !== null && typeof v === "object") return type.create(attrs, content);
      const str = String(v);
      key += `;${name}=${typeof v}:${str.length}:${str}`;
    }
    let shape = this.shapes.get(key);
    if (!shape) {
      shape = type.create(attrs);
      this.shapes.set(key, shape);
    }
    return shape.copy(content);
  }

  // ---- inline content -------------------------------------------------------------

  inline(tokens: Token[] | null): Seg[] {
    const s = this.s;
    if (tokens && tokens.length === 1 && tokens[0].type === "text") {
      // the common case: one piece of plain text
      return [tokens[0].content ? [s.text(tokens[0].content)] : []];
    }
    const segs: Seg[] = [];
    let run: PMNode[] = [];
    const stack: { key: string; mark: Mark | null }[] = [];
    let marks: readonly Mark[] = Mark.none;
    let capture: { name: string; depth: number } | null = null;
    let links = 0; // open links: inline code inside one is link text
    let delims = false; // whether bold, italic or strike was opened
    const recompute = () => {
      let set: readonly Mark[] = Mark.none;
      for (const e of stack) if (e.mark && !(links && e.mark.type === s.marks.code)) set = e.mark.addToSet(set);
      marks = this.sharedMarks(set);
    };
    const push = (key: string, mark: Mark | null) => {
      stack.push({ key, mark });
      if (mark) {
        if (mark.type === s.marks.link) links++;
        else if (isDelim(mark)) delims = true;
      }
      recompute();
    };
    const pop = (key: string) => {
      for (let i = stack.length - 1; i >= 0; i--) {
        if (stack[i].key === key) {
          if (stack[i].mark?.type === s.marks.link) links--;
          stack.splice(i, 1);
          recompute();
          return;
        }
      }
    };
    const block = (node: PMNode | null) => {
      if (run.length) segs.push(run);
      run = [];
      segs.push(node);
    };
    const text = (t: string, extra?: Mark) => {
      if (!t) return;
      run.push(this.textNode(t, extra ? this.sharedMarks(extra.addToSet(marks)) : marks));
    };

    for (const t of tokens ?? []) {
      if (capture) {
        if (t.type === "html_inline") {
          const tag = parseTag(t.content);
          if (tag && tag.name === "span") capture.depth += tag.close ? -1 : 1;
          if (capture.depth === 0) {
            run.push(s.nodes.variable.create({ name: capture.name }, null, marks));
            capture = null;
          }
        }
        continue;
      }
      switch (t.type) {
        case "text":
          text(t.content);
          break;
        case "softbreak":
        case "hardbreak":
          run.push(s.nodes.hardBreak.create());
          break;
        case "strong_open":
          push("strong", s.marks.bold.create());
          break;
        case "strong_close":
          pop("strong");
          break;
        case "em_open":
          push("em", s.marks.italic.create());
          break;
        case "em_close":
          pop("em");
          break;
        case "s_open":
          push("s", s.marks.strike.create());
          break;
        case "s_close":
          pop("s");
          break;
        case "code_inline":
          // inline code excludes every other mark: inside a link the text keeps the link
          text(t.content, links ? undefined : s.marks.code.create());
          break;
        case "link_open": {
          const href = t.attrGet("href") ?? "";
          push("a", isAllowedHref(href) ? s.marks.link.create({ href }) : null);
          break;
        }
        case "link_close":
          pop("a");
          break;
        case "image": {
          const src = t.attrGet("src") ?? "";
          if (/^data:/i.test(src.trim())) {
            block(null);
            break;
          }
          const alt = (t.children ?? []).map((c) => c.content).join("");
          block(s.nodes.image.create({ src, alt: alt || null, title: null, ...readImageTitle(t.attrGet("title")) }));
          break;
        }
        case "html_inline": {
          if (t.meta?.taskCheckbox) break;
          const tag = parseTag(t.content);
          if (!tag) break;
          const key = "html:" + tag.name;
          if (tag.close) {
            pop(key);
            break;
          }
          const a = tag.attrs;
          switch (tag.name) {
            case "br":
              run.push(s.nodes.hardBreak.create());
              break;
            case "img": {
              const src = a.src ?? "";
              if (!src || /^data:/i.test(src.trim())) {
                block(null);
                break;
              }
              const layout = readImageTitle(a.title);
              const sw = /(?:^|;)\s*width\s*:\s*(\d+)/.exec(a.style ?? "");
              const aw = /^\s*(\d+)/.exec(a.width ?? "");
              if (sw) layout.width = parseInt(sw[1], 10);
              else if (aw) layout.width = parseInt(aw[1], 10);
              const rot = /rotate\(\s*([+-]?[\d.]+)deg\s*\)/.exec(a.style ?? "");
              if (rot && Number.isFinite(Number(rot[1]))) layout.rotate = Number(rot[1]);
              block(s.nodes.image.create({ src, alt: a.alt || null, title: null, ...layout }));
              break;
            }
            case "u":
            case "ins":
              push(key, s.marks.underline.create());
              break;
            case "mark":
              push(key, s.marks.highlight.create({ color: a["data-color"] || styleProp(a.style, "background-color") || null }));
              break;
            case "s":
            case "del":
            case "strike":
              push(key, s.marks.strike.create());
              break;
            case "strong":
            case "b":
              push(key, s.marks.bold.create());
              break;
            case "em":
            case "i":
              push(key, s.marks.italic.create());
              break;
            case "code":
              push(key, s.marks.code.create());
              break;
            case "a":
              push(key, a.href !== undefined && isAllowedHref(a.href) ? s.marks.link.create({ href: inlineHref(a.href) }) : null);
              break;
            case "span":
              if ("data-variable" in a) {
                capture = { name: a["data-variable"] || "variable", depth: 1 };
              } else if ("data-redacted" in a) {
                push(key, s.marks.redaction.create());
              } else if (a.style !== undefined) {
                const color = styleProp(a.style, "color");
                push(key, color ? s.marks.textStyle.create({ color }) : null);
              } else {
                push(key, null);
              }
              break;
            default:
              break;
          }
          break;
        }
        default:
          if (t.content) text(t.content);
      }
    }
    if (capture) run.push(s.nodes.variable.create({ name: capture.name }, null, marks));
    if (run.length || segs.length === 0) segs.push(run);
    if (delims) {
      for (let i = 0; i < segs.length; i++) {
        const sg = segs[i];
        if (Array.isArray(sg) && edgeSpaceInDelims(sg)) segs[i] = this.spaceOutsideDelims(sg);
      }
    }
    return segs;
  }

  /** The run with white space at the edges of bold, italic and strike runs moved outside
   *  them, as the writer places it: Markdown cannot close such a run after white space, so a
   *  document keeps that space unmarked and what is written reads back the same. */
  spaceOutsideDelims(run: PMNode[]): PMNode[] {
    const out: PMNode[] = [];
    const add = (text: string, marks: readonly Mark[]) => {
      const last = out[out.length - 1];
      if (last && last.isText && sameMarks(last.marks, marks)) out[out.length - 1] = this.textNode(last.text! + text, last.marks);
      else out.push(this.textNode(text, this.sharedMarks(marks)));
    };
    const marksAt = (n: PMNode | undefined): readonly Mark[] | null =>
      !n ? null : n.type === this.s.nodes.hardBreak ? Mark.none : n.marks;
    for (let i = 0; i < run.length; i++) {
      const c = run[i];
      if (!c.isText || !c.marks.some(isDelim) || c.marks.some((m) => m.type === this.s.marks.code)) {
        const last = out[out.length - 1];
        if (c.isText && last && last.isText && sameMarks(last.marks, c.marks)) add(c.text!, c.marks);
        else out.push(c);
        continue;
      }
      const prev = marksAt(out[out.length - 1]);
      const next = marksAt(run[i + 1]);
      let starting = false;
      let ending = false;
      for (const m of c.marks) {
        if (!isDelim(m)) continue;
        if (!prev || !m.isInSet(prev)) starting = true;
        if (!next || !m.isInSet(next)) ending = true;
      }
      let text = c.text!;
      const lead = starting ? /^\s*/u.exec(text)![0].length : 0;
      if (lead) {
        add(text.slice(0, lead), keptDelims(c.marks, prev));
        text = text.slice(lead);
        if (!text) continue;
      }
      const trail = ending ? /\s*$/u.exec(text)![0].length : 0;
      if (trail) {
        if (trail < text.length) add(text.slice(0, text.length - trail), c.marks);
        add(text.slice(text.length - trail), keptDelims(c.marks, next));
      } else add(text, c.marks);
    }
    return out;
  }

  /** Text block(s) from inline segments: blocks are lifted out, the text around them split. */
  lift(type: NodeType, attrs: Record<string, unknown> | null, segs: Seg[]): PMNode[] {
    const br = this.s.nodes.hardBreak;
    // a line break at the end of a text block, or next to a block lifted out of it, shows nothing
    const trim = (run: PMNode[], lead: boolean): PMNode[] => {
      let a = 0;
      let b = run.length;
      while (b > a && run[b - 1].type === br) b--;
      if (lead) while (a < b && run[a].type === br) a++;
      return a === 0 && b === run.length ? run : run.slice(a, b);
    };
    if (segs.length === 1 && Array.isArray(segs[0])) return [this.make(type, attrs, trim(segs[0], false))];
    const out: PMNode[] = [];
    segs.forEach((seg, i) => {
      if (Array.isArray(seg)) {
        const run = trim(seg, i > 0);
        if (run.length) out.push(this.make(type, attrs, run));
      } else if (seg) out.push(seg);
    });
    return out;
  }

  // ---- raw HTML blocks ----------------------------------------------------------------

  htmlBlock(html: string): PMNode[] {
    const trimmed = html.trim();
    if (trimmed === "<p></p>") return [this.s.nodes.paragraph.create()];
    if (leftOpen(html)) return [this.literal(html)];
    if (typeof globalThis.DOMParser === "undefined") return [];
    const dom = new globalThis.DOMParser().parseFromString(`<!DOCTYPE html><html><body>${html}</body></html>`, "text/html");
    const body = dom.body;
    fixupHtml(body);
    dropLayoutWhitespace(body);
    if (!body.firstChild) return [];
    const slice = this.htmlParser.parseSlice(body, { preserveWhitespace: true });
    const nodes: PMNode[] = [];
    slice.content.forEach((n) => nodes.push(...this.repair(n)));
    return this.place(nodes);
  }

  /** Text kept as it stands, one line after another in a paragraph. */
  literal(text: string): PMNode {
    const s = this.s;
    const nodes: PMNode[] = [];
    text.replace(/\n+$/, "").split("\n").forEach((line, i) => {
      if (i > 0) nodes.push(s.nodes.hardBreak.create());
      if (line) nodes.push(s.text(line));
    });
    return s.nodes.paragraph.create(null, nodes);
  }

  /** Top-level blocks from nodes read out of HTML: runs of inline nodes become paragraphs, and
   *  a node that cannot stand at the top (a stray row, cell or item) gives its content instead. */
  place(nodes: readonly PMNode[]): PMNode[] {
    const out: PMNode[] = [];
    let inlineRun: PMNode[] = [];
    const flush = () => {
      if (inlineRun.length) out.push(this.make(this.s.nodes.paragraph, null, inlineRun));
      inlineRun = [];
    };
    const visit = (n: PMNode) => {
      if (n.isInline) inlineRun.push(n);
      else if (this.s.nodes.doc.contentMatch.matchType(n.type)) {
        flush();
        out.push(n);
      } else n.forEach(visit);
    };
    nodes.forEach(visit);
    flush();
    return out;
  }

  /** An inline leaf read from raw HTML as Markdown text gives it: a line break carries no
   *  marks, and a link's address takes the form of a Markdown link's. */
  leaf(node: PMNode): PMNode {
    if (node.type === this.s.nodes.hardBreak) return node.marks.length ? node.type.create() : node;
    if (!node.isText) return node;
    const link = node.marks.find((m) => m.type === this.s.marks.link);
    if (!link) return node;
    const href = inlineHref(String(link.attrs.href ?? ""));
    return href === link.attrs.href ? node : node.mark(this.s.marks.link.create({ ...link.attrs, href }).addToSet(node.marks));
  }

  /** A node read from raw HTML made valid. HTML that was cut off (a table or list whose rows
   *  or items sit in other blocks) leaves nodes without their required content: a container
   *  of blocks gets an empty paragraph, a table, row or list with no rows, cells or items is
   *  left out, and content a node cannot hold is given to its parent instead. A line break at
   *  the end of a text block shows nothing and is dropped, as in Markdown text. */
  repair(node: PMNode): PMNode[] {
    if (node.isLeaf) return [this.leaf(node)];
    const content: PMNode[] = [];
    node.forEach((c) => {
      if (c.isLeaf) content.push(this.leaf(c));
      else for (const r of this.repair(c)) content.push(r);
    });
    if (node.isTextblock && node.type !== this.s.nodes.codeBlock) {
      while (content.length && content[content.length - 1].type === this.s.nodes.hardBreak) content.pop();
    }
    if (content.length === 0 && !node.isTextblock) {
      const fill = node.type.contentMatch.defaultType;
      if (!fill || !fill.isTextblock || node.type === this.s.nodes.tableRow) return [];
    }
    const frag = Fragment.fromArray(content);
    if (node.type === this.s.nodes.bulletList || node.type === this.s.nodes.orderedList) {
      // A list read from HTML gets the tightness it reads back with once written: a list shows
      // loose only by the paragraphs of its items, and a tight one is written loose when an
      // item's blocks cannot follow one another line by line.
      const fits = writtenTight(node.type.create({ ...node.attrs, tight: true }, frag));
      const tight = (node.attrs.tight && fits) || !content.some(holdsText);
      if (tight !== node.attrs.tight) node = node.type.create({ ...node.attrs, tight }, node.content, node.marks);
    }
    if (node.type.validContent(frag)) return [content.length === node.childCount && frag.eq(node.content) ? node : node.copy(frag)];
    const filled = node.type.createAndFill(node.attrs, frag, node.marks);
    return filled ? [filled] : content;
  }

  // ---- blocks ------------------------------------------------------------------------

  build(tokens: Token[], opts: ParseOptions): PMNode {
    this.resetShared();
    this.unchecked = false;
    try {
      const doc = this.blocks(tokens, opts);
      if (this.unchecked) doc.check();
      return doc;
    } finally {
      this.resetShared();
    }
  }

  private blocks(tokens: Token[], opts: ParseOptions): PMNode {
    const s = this.s;
    const root: Frame = { kind: "doc", attrs: null, children: [] };
    const frames: Frame[] = [root];
    const top = () => frames[frames.length - 1];
    const add = (nodes: PMNode[]) => {
      const f = top();
      if (f === root) {
        for (const n of nodes) {
          if (n.type === s.nodes.paragraph) root.children.push(entryOf(n));
          else root.children.push(n);
        }
      } else f.children.push(...nodes);
    };
    const entryOf = (n: PMNode): ParaEntry => {
      const run: PMNode[] = [];
      n.forEach((c) => run.push(c));
      return { para: true, attrs: n.attrs, segs: [run], nonEmpty: n.childCount > 0, holdsBlock: false };
    };
    const open = (kind: string, attrs: Record<string, unknown> | null = null, extra: Partial<Frame> = {}) =>
      frames.push({ kind, attrs, children: [], ...extra });
    const nodesOf = (f: Frame): PMNode[] => f.children as PMNode[];

    for (let i = 0; i < tokens.length; i++) {
      const t = tokens[i];
      switch (t.type) {
        case "paragraph_open": {
          const segs = this.inline(tokens[i + 1]?.children ?? null);
          i += 2;
          const f = top();
          if (!t.hidden && f.kind === "listItem") f.looseParagraph = true;
          if (f === root) {
            const holdsBlock = segs.some((sg) => !Array.isArray(sg));
            const nonEmpty = segs.some((sg) => !Array.isArray(sg) || sg.length > 0);
            root.children.push({ para: true, attrs: null, segs, nonEmpty, holdsBlock });
          } else add(this.lift(s.nodes.paragraph, null, segs));
          break;
        }
        case "heading_open": {
          const segs = this.inline(tokens[i + 1]?.children ?? null);
          i += 2;
          add(this.lift(s.nodes.heading, { level: Number(t.tag.slice(1)) || 1 }, segs));
          break;
        }
        case "blockquote_open":
          open("blockquote");
          break;
        case "bullet_list_open":
        case "ordered_list_open": {
          const attrs: Record<string, unknown> = {};
          if (t.type === "ordered_list_open") attrs.start = Number(t.attrGet("start") ?? 1);
          open(t.meta?.task ? "taskList" : t.type === "ordered_list_open" ? "orderedList" : "bulletList", attrs, {
            task: !!t.meta?.task,
          });
          break;
        }
        case "list_item_open":
          open("listItem", null, { checked: !!t.meta?.checked });
          break;
        case "table_open":
          open("table");
          break;
        case "tr_open":
          open("tableRow");
          break;
        case "th_open":
        case "td_open": {
          const segs = this.inline(tokens[i + 1]?.children ?? null);
          i += 2;
          const cell = t.type === "th_open" ? s.nodes.tableHeader : s.nodes.tableCell;
          top().children.push(this.make(cell, null, this.lift(s.nodes.paragraph, null, segs)));
          break;
        }
        case "blockquote_close":
        case "table_close":
        case "tr_close": {
          const f = frames.pop()!;
          add([this.make(s.nodes[f.kind], f.attrs, nodesOf(f))]);
          break;
        }
        case "list_item_close": {
          const f = frames.pop()!;
          const list = top();
          if (f.looseParagraph) list.looseParagraph = true;
          const type = list.task ? s.nodes.taskItem : s.nodes.listItem;
          list.children.push(this.make(type, list.task ? { checked: !!f.checked } : null, nodesOf(f)));
          break;
        }
        case "bullet_list_close":
        case "ordered_list_close": {
          const f = frames.pop()!;
          const attrs = f.kind === "taskList" ? null : { ...f.attrs, tight: !f.looseParagraph };
          add([this.make(s.nodes[f.kind], attrs, nodesOf(f))]);
          break;
        }
        case "fence": {
          const lang = (t.info ? unescapeInfo(t.info).trim().split(/\s+/g)[0] : "") || null;
          const code = t.content.endsWith("\n") ? t.content.slice(0, -1) : t.content;
          if (lang === "diagram") add([s.nodes.diagram.create({ data: normalizeDiagram(code) })]);
          else add([this.node(s.nodes.codeBlock, { language: lang }, code ? Fragment.from(s.text(code)) : Fragment.empty)]);
          break;
        }
        case "code_block": {
          const code = t.content.endsWith("\n") ? t.content.slice(0, -1) : t.content;
          add([s.nodes.codeBlock.create({ language: null }, code ? s.text(code) : null)]);
          break;
        }
        case "hr":
          add([s.nodes.horizontalRule.create()]);
          break;
        case "html_block":
          add(this.htmlBlock(t.content));
          break;
        default:
          break; // thead/tbody wrappers and anything unknown
      }
    }
    while (frames.length > 1) {
      // unbalanced tokens cannot happen with markdown-it, but never lose content (and check
      // the document built of what they held)
      this.unchecked = true;
      const f = frames.pop()!;
      top().children.push(...nodesOf(f));
    }
    const blocks = this.lineModel(root.children);
    if (opts.trailingParagraph !== false) {
      const last = blocks[blocks.length - 1];
      if (!last || last.type !== s.nodes.paragraph || last.childCount > 0) blocks.push(s.nodes.paragraph.create());
    }
    if (blocks.length === 0) blocks.push(s.nodes.paragraph.create());
    return s.nodes.doc.create(null, fragment(blocks));
  }

  /** The top-level line model: every line is a paragraph, blank lines are empty paragraphs. */
  lineModel(children: Child[]): PMNode[] {
    const s = this.s;
    const simple = (c: Child | undefined): boolean => !!c && isEntry(c) && c.nonEmpty && !c.holdsBlock;
    const isEmpty = (c: Child | undefined): boolean => !!c && isEntry(c) && !c.nonEmpty;
    // First pass: a blank line between two lines stands for one empty paragraph.
    const list: Child[] = [];
    for (let i = 0; i < children.length; i++) {
      const c = children[i];
      list.push(c);
      if (!simple(c)) continue;
      let j = i + 1;
      while (isEmpty(children[j])) j++;
      if (simple(children[j])) list.push({ para: true, attrs: null, segs: [[]], nonEmpty: false, holdsBlock: false });
    }
    if (isEmpty(list[list.length - 1])) list.push({ para: true, attrs: null, segs: [[]], nonEmpty: false, holdsBlock: false });
    // Second pass: split lines, lift blocks, read indents.
    const out: PMNode[] = [];
    for (const c of list) {
      if (!isEntry(c)) {
        out.push(c);
        continue;
      }
      if (!c.nonEmpty) {
        out.push(s.nodes.paragraph.create(c.attrs));
        continue;
      }
      if (c.segs.length === 1 && Array.isArray(c.segs[0])) {
        const only = c.segs[0] as PMNode[];
        let breaks = false;
        for (const n of only) if (n.type === s.nodes.hardBreak) breaks = true;
        if (!breaks) {
          out.push(this.indented(c.attrs, only));
          continue;
        }
      }
      let piece: Seg[] = [];
      let run: PMNode[] = [];
      const endPiece = () => {
        piece.push(run);
        run = [];
        if (piece.some((sg) => !Array.isArray(sg))) {
          for (const sg of piece) {
            if (!Array.isArray(sg)) {
              if (sg) out.push(sg);
            }
            else if (sg.length) out.push(this.indented(c.attrs, sg));
          }
        } else {
          out.push(this.indented(c.attrs, (piece as PMNode[][]).flat()));
        }
        piece = [];
      };
      for (const sg of c.segs) {
        if (!Array.isArray(sg)) {
          piece.push(run, sg);
          run = [];
          continue;
        }
        for (const n of sg) {
          if (n.type === s.nodes.hardBreak) endPiece();
          else run.push(n);
        }
      }
      endPiece();
    }
    return out;
  }

  /** A top-level paragraph with its indent read from the leading units of its first text. */
  indented(attrs: Record<string, unknown> | null, inline: PMNode[]): PMNode {
    const s = this.s;
    let indent = Number(attrs?.indent ?? 0) || 0;
    let nodes = inline;
    if (nodes.length && nodes.some((n) => n.isText && /[\u2003\u00a0\u200b]/.test(n.text!))) {
      nodes = nodes.slice();
      const first = nodes[0];
      if (first.isText) {
        const m = INDENT_RUN.exec(first.text!);
        if (m) {
          indent = Math.min(MAX_INDENT, indent + countUnits(m[0]));
          const rest = narrow(first.text!.slice(m[0].length));
          if (rest) nodes[0] = this.textNode(rest, first.marks);
          else nodes.shift();
        }
      }
      nodes = nodes.map((n) => (n.isText && INNER_UNIT.test(n.text!) ? this.textNode(narrow(n.text!.replace(INNER_UNITS, "\t")), n.marks) : n));
    }
    return this.node(s.nodes.paragraph, indent ? { indent } : null, fragment(nodes));
  }
}

/** Mark sets by their marks, one level per mark. */
type MarkSetTrie = Map<Mark, MarkSetEntry>;
interface MarkSetEntry {
  set: readonly Mark[] | null;
  next: MarkSetTrie | null;
}

/** A fragment of the nodes, holding an array of their exact number: arrays filled one node at a
 *  time keep room to grow, and a document keeps its arrays as long as it lives. */
function fragment(nodes: PMNode[]): Fragment {
  return Fragment.fromArray(nodes.length ? nodes.slice() : nodes);
}

/** Whether a list item holds a paragraph with content. */
function holdsText(item: PMNode): boolean {
  let found = false;
  item.forEach((c) => {
    if (c.type.name === "paragraph" && c.childCount > 0) found = true;
  });
  return found;
}

const DELIM_MARKS = new Set(["bold", "italic", "strike"]);

function isDelim(m: Mark): boolean {
  return DELIM_MARKS.has(m.type.name);
}

function sameMarks(a: readonly Mark[], b: readonly Mark[]): boolean {
  return a === b || Mark.sameSet(a, b);
}

/** The marks without the bold, italic and strike marks the neighbour (its marks, or none at
 *  the edge) does not carry. */
function keptDelims(marks: readonly Mark[], neighbour: readonly Mark[] | null): Mark[] {
  return marks.filter((m) => !isDelim(m) || (!!neighbour && m.isInSet(neighbour)));
}

/** Whether a text of the run carries bold, italic or strike and starts or ends with white
 *  space (the cheap test before spaceOutsideDelims). */
function edgeSpaceInDelims(run: PMNode[]): boolean {
  for (let i = 0; i < run.length; i++) {
    const n = run[i];
    if (!n.isText || n.marks.length === 0) continue;
    const t = n.text!;
    if (!mayBeSpace(t.charCodeAt(0)) && !mayBeSpace(t.charCodeAt(t.length - 1))) continue;
    if (EDGE_SPACE.test(t) && n.marks.some(isDelim)) return true;
  }
  return false;
}

const EDGE_SPACE = /^\s|\s$/u;

/** Whether the UTF-16 unit may be (part of) white space. */
function mayBeSpace(c: number): boolean {
  return c > 127 || c === 32 || (c >= 9 && c <= 13);
}

const INDENT_RUN = /^(?:\u2003|\u00a0 {1,3}| \u200b \u200b \u200b \u200b)+/;
const INDENT_UNIT = /\u2003|\u00a0 {1,3}| \u200b \u200b \u200b \u200b/g;
const INNER_UNIT = /\u00a0 {1,3}| \u200b \u200b \u200b \u200b/;
const INNER_UNITS = /\u00a0 {1,3}| \u200b \u200b \u200b \u200b/g;

const WIDE_CHAR = /[^\u0000-\u00ff]/;

/** The text as a fresh string when all its characters fit in one byte. A string cut from a
 *  text that held a wider character (the em space of an indent) may keep the two-byte form of
 *  its source, and every string joined from it (a line, the whole body when it is written) then
 *  takes twice the memory. */
function narrow(text: string): string {
  if (text.length === 0 || WIDE_CHAR.test(text)) return text;
  const codes: number[] = [];
  let out = "";
  for (let i = 0; i < text.length; i++) {
    codes.push(text.charCodeAt(i));
    if (codes.length === 4096) {
      out += String.fromCharCode.apply(null, codes);
      codes.length = 0;
    }
  }
  return codes.length ? out + String.fromCharCode.apply(null, codes) : out;
}

function countUnits(run: string): number {
  return run.match(INDENT_UNIT)?.length ?? 0;
}

function unescapeInfo(s: string): string {
  return s.replace(/\\([!-/:-@[-`{-~])/g, "$1");
}

/** A tag, comment or declaration that is still open at the end of the text. */
const OPEN_AT_END = /<(?:\/?[A-Za-z][^>]*|!--(?:(?!-->)[\s\S])*|!\[CDATA\[(?:(?!\]\]>)[\s\S])*|![A-Za-z][^>]*|\?[^>]*)$/;
const RAW_TEXT_OPEN = /^\s*<(script|style)(?=[\s>/]|$)/i;

/** Whether a raw HTML block leaves markup open at its end: a tag never finished, a comment
 *  never closed, a script or style element without its end tag. The page would show none of
 *  what follows, and everything up to the end of the body can be in such a block, so it is
 *  kept as text instead. */
function leftOpen(html: string): boolean {
  if (OPEN_AT_END.test(html)) return true;
  const raw = RAW_TEXT_OPEN.exec(html);
  return !!raw && !new RegExp(`</${raw[1]}\\s*>`, "i").test(html);
}

/** Fix-ups of HTML given as raw blocks: task-list classes, the newline before the end of a
 *  code element, and a newline at the start of a text node that follows an element. */
function fixupHtml(root: HTMLElement): void {
  for (const list of Array.from(root.querySelectorAll("ul.contains-task-list, ol.contains-task-list"))) {
    list.setAttribute("data-type", "taskList");
  }
  for (const item of Array.from(root.querySelectorAll("li.task-list-item"))) {
    const box = item.querySelector("input[type=checkbox]");
    item.setAttribute("data-type", "taskItem");
    item.setAttribute("data-checked", box && box.hasAttribute("checked") ? "true" : "false");
    box?.remove();
    const walker = root.ownerDocument.createTreeWalker(item, 4 /* NodeFilter.SHOW_TEXT */);
    const first = walker.nextNode();
    if (first && first.nodeValue) first.nodeValue = first.nodeValue.replace(/^[ \t]+/, "");
  }
  for (const code of Array.from(root.querySelectorAll("pre > code"))) {
    const last = code.lastChild;
    if (last && last.nodeType === 3 && last.nodeValue?.endsWith("\n")) last.nodeValue = last.nodeValue.slice(0, -1);
  }
  const walk = (el: Element) => {
    for (let c = el.firstChild; c; c = c.nextSibling) {
      if (c.nodeType === 1) {
        if ((c as Element).tagName !== "PRE") walk(c as Element);
      } else if (c.nodeType === 3 && c.previousSibling && c.previousSibling.nodeType === 1 && c.nodeValue?.startsWith("\n")) {
        c.nodeValue = c.nodeValue.slice(1);
      }
    }
  };
  walk(root);
}

const BLOCK_TAGS = new Set(
  ("ADDRESS ARTICLE ASIDE BLOCKQUOTE CAPTION COL COLGROUP DD DETAILS DIALOG DIV DL DT FIELDSET FIGCAPTION FIGURE FOOTER " +
    "FORM H1 H2 H3 H4 H5 H6 HEADER HGROUP HR LI MAIN NAV OL P PRE SECTION SUMMARY TABLE TBODY TD TFOOT TH THEAD TR UL " +
    "SCRIPT STYLE TEMPLATE").split(" "),
);

const CONTAINER_TAGS = new Set(
  ("ADDRESS ARTICLE ASIDE BLOCKQUOTE COLGROUP DETAILS DIALOG DIV DL FIELDSET FIGURE FOOTER FORM HEADER HGROUP MAIN NAV OL " +
    "SECTION TABLE TBODY TFOOT THEAD TR UL").split(" "),
);

/** Whitespace-only text between block elements of a raw HTML block is layout, not text. */
function dropLayoutWhitespace(el: Element): void {
  const container = el.tagName === "BODY" || CONTAINER_TAGS.has(el.tagName);
  const isBlock = (n: ChildNode | null) => !n || (n.nodeType === 1 && BLOCK_TAGS.has((n as Element).tagName)) || n.nodeType === 8;
  for (let c = el.firstChild; c; ) {
    const next = c.nextSibling;
    if (c.nodeType === 3) {
      if (container && !/[^ \t\r\n]/.test(c.nodeValue ?? "") && isBlock(c.previousSibling) && isBlock(next)) c.remove();
    } else if (c.nodeType === 8) {
      c.remove();
    } else if (c.nodeType === 1 && (c as Element).tagName !== "PRE") {
      dropLayoutWhitespace(c as Element);
    }
    c = next;
  }
}

// --- entry points ------------------------------------------------------------------------

let sharedBuilder: Builder | null = null;
const schemaBuilders = new WeakMap<Schema, Builder>();
function builder(schema?: Schema): Builder {
  if (schema && schema !== bodySchema()) {
    let b = schemaBuilders.get(schema);
    if (!b) schemaBuilders.set(schema, (b = new Builder(schema)));
    return b;
  }
  if (!sharedBuilder) sharedBuilder = new Builder(bodySchema());
  return sharedBuilder;
}

/** Body text -> ProseMirror document. Any text gives a document: should the reading fail or
 *  build something the schema does not allow, each line of the text becomes a paragraph of
 *  plain text, so that nothing is lost. */
export function parseBody(text: string, opts: ParseOptions = {}): PMNode {
  try {
    return builder(opts.schema).build(markdownIt().parse(text, {}), opts);
  } catch (err) {
    console.error("A page body could not be read as Markdown; it is shown as plain text.", err);
    return plainTextDoc(text, opts);
  }
}

/** The text as a document of plain paragraphs, one per line. */
export function plainTextDoc(text: string, opts: ParseOptions = {}): PMNode {
  const s = builder(opts.schema).s;
  const lines = text.replace(/\r\n?/g, "\n").replace(/\n+$/, "").split("\n");
  const blocks = text ? lines.map((l) => s.nodes.paragraph.create(null, l ? s.text(l) : null)) : [];
  if (opts.trailingParagraph !== false || blocks.length === 0) blocks.push(s.nodes.paragraph.create());
  return s.nodes.doc.create(null, blocks);
}

/** Text inserted into an existing document (paste, insert-content): Markdown in inline mode.
 *  When the first block is a paragraph and the text does not start with two newlines, that
 *  paragraph is unwrapped and the text's leading whitespace (and, when nothing follows, its
 *  trailing whitespace) is kept around it. Returns the nodes to insert. */
export function parseInlineNodes(text: string): PMNode[] {
  const s = builder().s;
  const doc = parseBody(text, { trailingParagraph: false });
  const nodes: PMNode[] = [];
  doc.forEach((n) => nodes.push(n));
  if (text.trim() === "") {
    const blanks = text.replace(/[\r\n]/g, "");
    return blanks ? [s.text(blanks)] : [];
  }
  const first = nodes[0];
  // blanks around the pasted line are kept; line ends would put a newline into the text
  const lead = /^\s*/.exec(text)![0].replace(/[\r\n]/g, "");
  const trail = /\s*$/.exec(text)![0].replace(/[\r\n]/g, "");
  if (!first || first.type !== s.nodes.paragraph) return nodes;
  if (text.startsWith("\n\n")) {
    if (trail && nodes.length === 1) {
      nodes[0] = first.type.create(first.attrs, first.content.append(Fragment.from(s.text(trail))));
    }
    return nodes;
  }
  const inline: PMNode[] = [];
  if (lead) inline.push(s.text(lead));
  first.forEach((c) => inline.push(c));
  if (nodes.length === 1 && trail && trail !== text) inline.push(s.text(trail));
  return [...inline, ...nodes.slice(1)];
}
