// Writing a page body: ProseMirror document -> Markdown text (and the plain-text variant used
// for the clipboard). Output is collected in arrays and joined once, so writing stays linear in
// the size of the document.
import { DOMSerializer, type Mark, type Node as PMNode, type Schema } from "@tiptap/pm/model";
import { bodySchema, imageTitle } from "./schema";
import { writeDiagram } from "./records";
import { markdownIt, sameAddress } from "./parse";
import { isSimpleTable, writtenTight } from "./layout";

export interface WriteOptions {
  /** Plain text for the clipboard instead of Markdown. */
  plain?: boolean;
}

const DELIMS: Record<string, { md: string; open: string; close: string }> = {
  bold: { md: "**", open: "<strong>", close: "</strong>" },
  italic: { md: "*", open: "<em>", close: "</em>" },
  strike: { md: "~~", open: "<s>", close: "</s>" },
};
const NO_MARKS: Mark[] = [];
const PLAIN_MARKS = new Set(["bold", "italic", "strike", "code", "link"]);

function htmlEscape(s: string): string {
  return s.replace(HTML_SPECIAL, (c) => (c === "&" ? "&amp;" : c === "<" ? "&lt;" : c === ">" ? "&gt;" : "&quot;"));
}

const HTML_SPECIAL = /[&<>"]/g;
const WORD = /[\p{L}\p{N}]/u;
const PUNCT = /[\p{P}\p{S}]/u;
const SPACE = /\s/u;

/** What escapeText writes for each ASCII character it escapes ("&" and "_" depend on what is
 *  around them, "|" on the context). */
const ESCAPED: (string | undefined)[] = [];
for (const c of "`*\\~[]") ESCAPED[c.charCodeAt(0)] = "\\" + c;
ESCAPED[60] = "&lt;";
ESCAPED[62] = "&gt;";
// a line end inside a text (read from "&#10;") would end the line or the block
ESCAPED[10] = "&#10;";
ESCAPED[13] = "&#13;";

function isAlnum(c: number): boolean {
  return (c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122);
}

/** Whether the "&" at i starts something that reads as a character reference. */
function entityAhead(text: string, i: number): boolean {
  let j = i + 1;
  if (text.charCodeAt(j) === 35) j++; // "#"
  const start = j;
  while (j < text.length && isAlnum(text.charCodeAt(j))) j++;
  return j > start && text.charCodeAt(j) === 59; // ";"
}

/** Escapes text outside code: "<" and ">" as entities, entity-like "&" as "&amp;", and a
 *  backslash before Markdown's inline punctuation (an underscore inside a word is left alone;
 *  "|" is escaped only inside pipe-table cells). One pass; text with nothing to escape is
 *  returned as it is. */
function escapeText(text: string, cell: boolean): string {
  let out = "";
  let from = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c > 126) continue;
    let rep = ESCAPED[c];
    if (rep === undefined) {
      if (c === 38) {
        if (!entityAhead(text, i)) continue;
        rep = "&amp;";
      } else if (c === 95) {
        if (i > 0 && WORD.test(text[i - 1]) && i + 1 < text.length && WORD.test(text[i + 1])) continue;
        rep = "\\_";
      } else if (c === 124 && cell) rep = "\\|";
      else continue;
    }
    out += text.slice(from, i) + rep;
    from = i + 1;
  }
  return from === 0 ? text : out + text.slice(from);
}

const BULLET_START = /^[-+](?:[ \t]|$)/;
const HEADING_START = /^#{1,6}(?=[ \t]|$)/;
const ORDERED_START = /^(\d{1,9})([.)])(?=[ \t]|$)/;
const SETEXT_LINE = /^=+[ \t]*$/;
const TABLE_RULE = /^[|:\-\s]+$/;

/** Escapes at the start of a line that would otherwise start a block. */
function escapeLineStart(line: string): string {
  const c = line.charCodeAt(0);
  // only lines starting with one of - + # = | : or a digit can start a block
  if (c === 45 || c === 43) {
    if (BULLET_START.test(line) || c === 45) return "\\" + line;
    return line;
  }
  if (c === 35) return HEADING_START.test(line) ? "\\" + line : line;
  if (c >= 48 && c <= 57) {
    const m = ORDERED_START.exec(line);
    return m ? m[1] + "\\" + line.slice(m[1].length) : line;
  }
  if (c === 61) return SETEXT_LINE.test(line) ? "\\" + line : line;
  if ((c === 124 || c === 58) && TABLE_RULE.test(line) && line.includes("-")) return "\\" + line;
  return line;
}

function encodeEdge(c: string): string {
  return c === " " ? "&#32;" : c === "\t" ? "&#9;" : c;
}

/** A space or tab at either edge of a line as a character reference, so it is kept. */
function encodeEdges(line: string): string {
  if (!line) return line;
  const first = line[0];
  const lastIdx = line.length - 1;
  if (lastIdx === 0) return encodeEdge(first);
  const last = line[lastIdx];
  if (first !== " " && first !== "\t" && last !== " " && last !== "\t") return line;
  return encodeEdge(first) + line.slice(1, lastIdx) + encodeEdge(last);
}

function codeSpan(text: string): string {
  let longest = 0;
  const runs = text.match(/`+/g);
  if (runs) for (const r of runs) longest = Math.max(longest, r.length);
  const fence = "`".repeat(longest + 1);
  const pad = longest > 0 || (text.length > 1 && text.startsWith(" ") && text.endsWith(" ") && text.trim() !== "");
  return pad ? `${fence} ${text} ${fence}` : fence + text + fence;
}

const LINE_END = /[\r\n]/;

/** Inline code: a code span, or, when the text holds a line end (which a code span would read
 *  as a space), a code element around the escaped text. */
function codeText(text: string, cell: boolean): string {
  if (LINE_END.test(text)) return "<code>" + escapeText(text, cell) + "</code>";
  return codeSpan(cell ? escapePipes(text) : text);
}

/** Addresses that Markdown reads back unchanged without asking the reader: a scheme of its
 *  own (or none) and nothing but letters, digits and the punctuation an address keeps. */
const SAFE_HREF = /^(?:(?:https?|quillnest|mailto):[A-Za-z0-9\-._~:/?#@!$'()*+,;=]*|[A-Za-z0-9\-._~/?#@!$'()*+,;=]*)$/;
const ENTITY_LIKE = /&(?:#[xX]?[0-9a-fA-F]+|[A-Za-z][A-Za-z0-9]*);/;

const NEEDS_ANGLE = /[\s<>]/;
const ANGLE_SPECIAL = /[<>\\]/g;
const NEWLINE = /\n/g;
const PAREN_SPECIAL = /[()"\\]/g;

function linkDestination(href: string): string {
  if (NEEDS_ANGLE.test(href)) return "<" + href.replace(ANGLE_SPECIAL, "\\$&").replace(NEWLINE, "%0A") + ">";
  return href.replace(PAREN_SPECIAL, "\\$&");
}

const PIPE = /\|/g;
const TRAILING_BLANKS = /[ \t]+$/;
const FENCE_RUN = /^ {0,3}(`{3,})/gm;

/** Inside a pipe-table cell every "|" is escaped, or it would end the cell. */
function escapePipes(s: string): string {
  return s.includes("|") ? s.replace(PIPE, "\\|") : s;
}

function isPunct(c: string | null): boolean {
  return c !== null && PUNCT.test(c);
}
function isSpace(c: string | null): boolean {
  return c === null || SPACE.test(c);
}

const AUTOLINK_TARGET = /^[a-zA-Z][a-zA-Z0-9+.-]*:[^\s<>]*$/;
const SCHEME_START = /^\w+:/;
const LEADING_SPACE = /^\s+/u;
const TRAILING_SPACE = /\s+$/u;

/** Whether the UTF-16 unit may be (part of) white space; an ASCII character that is not
 *  white space settles it without a regular expression. */
function maybeSpace(c: number): boolean {
  return c > 127 || c === 32 || (c >= 9 && c <= 13);
}

/** The length of the white space at the start of the text. */
function leadingSpace(text: string): number {
  if (!text || !maybeSpace(text.charCodeAt(0))) return 0;
  return LEADING_SPACE.exec(text)?.[0].length ?? 0;
}

/** The length of the white space at the end of the text. */
function trailingSpace(text: string): number {
  if (!text || !maybeSpace(text.charCodeAt(text.length - 1))) return 0;
  return TRAILING_SPACE.exec(text)?.[0].length ?? 0;
}

function hasMarkNamed(marks: readonly Mark[], name: string): boolean {
  for (let i = 0; i < marks.length; i++) if (marks[i].type.name === name) return true;
  return false;
}

function hasDelimMark(marks: readonly Mark[]): boolean {
  for (let i = 0; i < marks.length; i++) if (DELIMS[marks[i].type.name]) return true;
  return false;
}

const TEXT = 0;
const BREAK = 1;
const NODE = 2;

/** The inline content of one text block as parallel arrays (kind, text, marks, node of each
 *  piece), filled by Writer.items() and reused from block to block: a long body has tens of
 *  thousands of text pieces, and an object for each would only feed the garbage collector. */
class Items {
  count = 0;
  readonly kind: number[] = [];
  readonly text: string[] = [];
  readonly marks: (readonly Mark[])[] = [];
  readonly node: (PMNode | null)[] = [];

  add(kind: number, text: string, marks: readonly Mark[], node: PMNode | null): void {
    const k = this.count++;
    this.kind[k] = kind;
    this.text[k] = text;
    this.marks[k] = marks;
    this.node[k] = node;
  }

  /** How many pieces from i on carry the mark. */
  runLength(i: number, mark: Mark): number {
    let j = i;
    while (j < this.count && mark.isInSet(this.marks[j])) j++;
    return j - i;
  }

  /** The text of the pieces from i on that carry the mark ("\0" if one is not text). */
  runText(i: number, mark: Mark): string {
    let s = "";
    for (let j = i; j < this.count && mark.isInSet(this.marks[j]); j++) {
      if (this.kind[j] !== TEXT) return "\u0000";
      s += this.text[j];
    }
    return s;
  }
}

interface Delim {
  open: number;
  close: number;
  name: string;
}

interface Open {
  mark: Mark;
  delim: Delim | undefined;
  auto: boolean;
  plainText: boolean;
  html: boolean; // a link written as an a element
}

interface InlineCtx {
  cell?: boolean; // inside a pipe-table cell: "|" escaped, breaks as <br>
  htmlBreaks?: boolean; // breaks as <br> (headings)
}

class Writer {
  private readonly plain: boolean;
  private readonly schema: Schema;
  private domSerializer: DOMSerializer | null = null;
  private readonly runMemo = new WeakMap<readonly PMNode[], { index: number; run: number; prevRun: number }>();
  private readonly hrefKept = new Map<string, boolean>();

  constructor(schema: Schema, opts: WriteOptions) {
    this.schema = schema;
    this.plain = !!opts.plain;
  }

  /** Whether a link written in Markdown form reads back with the same address: the reader
   *  decodes character references in it, percent-encodes what an address may not hold as it
   *  stands (the same address still) and refuses some schemes. */
  keepsHref(href: string): boolean {
    if (SAFE_HREF.test(href)) return true;
    let kept = this.hrefKept.get(href);
    if (kept === undefined) {
      const md = markdownIt();
      kept = !ENTITY_LIKE.test(href) && md.validateLink(href) && sameAddress(md.normalizeLink(href), href);
      this.hrefKept.set(href, kept);
    }
    return kept;
  }

  // ---- blocks -------------------------------------------------------------------------

  document(doc: PMNode): string {
    const out = new Output();
    this.topLevel(children(doc), out);
    return out.finish();
  }

  /** The top-level line model: one line per paragraph, blank lines for empty paragraphs. */
  topLevel(nodes: readonly PMNode[], out: Output): void {
    const plain = this.plain;
    for (let i = 0; i < nodes.length; i++) {
      const n = nodes[i];
      const last = i === nodes.length - 1;
      if (n.type.name === "paragraph") {
        if (n.childCount > 0) {
          const indent = Math.max(0, Math.min(8, Number(n.attrs.indent) || 0));
          if (indent) out.push(plain ? "\t".repeat(indent) : "&emsp;".repeat(indent));
          this.paragraphTo(n, out);
          if (plain) out.push(nodes[i + 1]?.type.name === "paragraph" ? "\n" : "\n\n");
          else out.push(nonEmptyPara(nodes[i + 1]) ? "\n" : "\n\n");
          continue;
        }
        if (last) continue;
        if (plain) {
          out.push("\n");
          continue;
        }
        if (nonEmptyPara(nodes[i - 1])) {
          let j = i;
          while (emptyPara(nodes[j])) j++;
          if (nonEmptyPara(nodes[j])) continue;
        }
        out.push("<p></p>");
        out.push("\n\n");
        continue;
      }
      out.push(this.block(n, nodes, i));
      out.push("\n\n");
    }
  }

  /** Blocks inside a container, separated by blank lines (or by single newlines when tight). */
  blocks(nodes: readonly PMNode[], tight = false, container: "item" | "task" | "other" = "other"): string {
    if (nodes.length === 1) {
      // a single block (most list items): written as it is, an empty paragraph as nothing
      const only = nodes[0];
      return only.type.name === "paragraph" && only.childCount === 0 ? "" : this.block(only, nodes, 0);
    }
    const out: string[] = [];
    let joinNext = false;
    for (let i = 0; i < nodes.length; i++) {
      const n = nodes[i];
      if (i > 0) out.push(tight || joinNext ? "\n" : "\n\n");
      joinNext = false;
      if (n.type.name === "paragraph" && n.childCount === 0) {
        // An empty paragraph is kept as HTML, except when it is alone or opens a list item,
        // where the content may start on the line after the marker. After a task marker the
        // line holds text that the next line would continue, so a blank line follows it.
        const next = nodes[i + 1];
        if (this.plain || (i === 0 && !next)) out.push("");
        else if (i === 0 && container !== "other" && next.type.name !== "paragraph") joinNext = container === "item";
        else out.push("<p></p>");
        continue;
      }
      out.push(this.block(n, nodes, i));
    }
    return out.join("");
  }

  block(n: PMNode, siblings: readonly PMNode[], index: number): string {
    switch (n.type.name) {
      case "paragraph":
        return this.inline(n, {});
      case "heading": {
        const level = Math.max(1, Math.min(6, Number(n.attrs.level) || 1));
        let text = this.inline(n, { htmlBreaks: true });
        if (!this.plain) text = text.replace(/(^|[ \t])(#+)$/, "$1\\$2");
        return "#".repeat(level) + (text ? " " + text : "");
      }
      case "blockquote": {
        const inner = this.blocks(children(n));
        if (this.plain) return inner;
        return prefixLines(inner, "> ", ">");
      }
      case "bulletList":
      case "orderedList":
      case "taskList":
        return this.list(n, siblings, index);
      case "codeBlock":
        return this.codeBlock(n);
      case "horizontalRule":
        return "---";
      case "image":
        return this.image(n);
      case "table":
        return this.table(n);
      case "diagram":
        return "```diagram\n" + writeDiagram(n.attrs.data) + "\n```";
      case "shape":
        if (this.plain) return this.blocks(children(n));
        return this.htmlForm(n);
      default:
        return this.htmlForm(n);
    }
  }

  codeBlock(n: PMNode): string {
    const only = n.childCount === 1 ? n.firstChild! : null;
    const text = only && only.isText ? only.text! : n.textContent;
    if (this.plain) return text;
    let longest = 0;
    const re = FENCE_RUN;
    re.lastIndex = 0;
    let m: RegExpExecArray | null;
    while ((m = re.exec(text))) longest = Math.max(longest, m[1].length);
    const fence = "`".repeat(Math.max(3, longest + 1));
    const lang = n.attrs.language ? String(n.attrs.language) : "";
    return `${fence}${lang}\n${text}${text ? "\n" : ""}${fence}`;
  }

  image(n: PMNode): string {
    const a = n.attrs;
    const title = imageTitle(a);
    const alt = a.alt ? (this.plain ? String(a.alt) : escapeText(String(a.alt), false)) : "";
    const src = this.plain ? String(a.src ?? "") : linkDestination(String(a.src ?? ""));
    return `![${alt}](${src}${title ? ` "${title}"` : ""})`;
  }

  /** How many lists of the same kind directly precede the node among its siblings. */
  private listRun(siblings: readonly PMNode[], index: number): number {
    const memo = this.runMemo.get(siblings);
    if (memo && memo.index === index - 1) {
      memo.index = index;
      memo.run = sameListKind(siblings[index - 1], siblings[index]) ? memo.prevRun + 1 : 0;
      memo.prevRun = memo.run;
      return memo.run;
    }
    let run = 0;
    for (let j = index - 1; j >= 0 && sameListKind(siblings[j], siblings[index]); j--) run++;
    this.runMemo.set(siblings, { index, run, prevRun: run });
    return run;
  }

  list(n: PMNode, siblings: readonly PMNode[], index: number): string {
    const type = n.type.name;
    if (type === "taskList" && !this.plain) {
      let headed = false;
      n.forEach((item) => {
        if (item.firstChild?.type.name === "heading") headed = true;
      });
      if (headed) return this.htmlForm(n);
    }
    // consecutive lists of the same kind alternate their markers so they stay apart
    const run = this.listRun(siblings, index);
    const items = children(n);
    const tight = writtenTight(n);
    const start = type === "orderedList" ? Math.max(0, Math.floor(Number(n.attrs.start ?? 1))) : 1;
    const width = type === "orderedList" ? String(start + items.length - 1).length : 0;
    const bullet = run % 2 === 1 ? "* " : "- ";
    const delim = run % 2 === 1 ? ") " : ". ";
    const indent = " ".repeat(type === "orderedList" ? width + 2 : 2);
    const out: string[] = [];
    for (let i = 0; i < items.length; i++) {
      const item = items[i];
      let marker: string;
      if (type === "orderedList") marker = String(start + i).padStart(width, " ") + delim;
      else if (type === "taskList") marker = bullet + (item.attrs.checked ? "[x] " : "[ ] ");
      else marker = bullet;
      // after a task marker the item's first line holds text, which the next line would
      // continue: the blocks of a task item whose first paragraph is empty stay apart
      const body = this.blocks(children(item), tight, type === "taskList" ? "task" : "item");
      const nl = body.indexOf("\n");
      const first = marker + (nl < 0 ? body : body.slice(0, nl));
      const end = first.charCodeAt(first.length - 1);
      out.push(end === 32 || end === 9 ? first.replace(TRAILING_BLANKS, "") : first);
      if (nl >= 0) {
        const lines = body.split("\n");
        for (let l = 1; l < lines.length; l++) out.push(lines[l] === "" ? "" : indent + lines[l]);
      }
      if (i < items.length - 1 && !tight) out.push("");
    }
    return out.join("\n");
  }



  table(n: PMNode): string {
    if (!isSimpleTable(n)) return this.htmlForm(n);
    const rows = children(n);
    const out: string[] = [];
    for (let r = 0; r < rows.length; r++) {
      const cells = children(rows[r]);
      let line = "|";
      for (let c = 0; c < cells.length; c++) {
        const para = cells[c].firstChild!;
        line += blankCell(para) ? "  |" : " " + this.inline(para, { cell: true }) + " |";
      }
      out.push(line);
      if (r === 0) out.push("|" + " --- |".repeat(cells.length));
    }
    return out.join("\n");
  }



  /** The HTML the editor renders for a node; as a block, the element's tags on lines of their
   *  own around its inner HTML so it reads back as one HTML block. */
  htmlForm(n: PMNode): string {
    if (!this.domSerializer) this.domSerializer = DOMSerializer.fromSchema(this.schema);
    const el = this.domSerializer.serializeNode(n, { document: globalThis.document }) as HTMLElement;
    // the reader drops the line end before the end of a code element (where a rendered code
    // block has one), so each code element is given one
    for (const code of Array.from(el.querySelectorAll("pre > code"))) code.appendChild(el.ownerDocument.createTextNode("\n"));
    const fix = (s: string) => s.replace(/\r?\n/g, "&#10;");
    if (n.isInline) return fix(el.outerHTML);
    const inner = fix(el.innerHTML);
    const shell = (el.cloneNode(false) as HTMLElement).outerHTML;
    const closeTag = `</${el.tagName.toLowerCase()}>`;
    const openTag = shell.endsWith(closeTag) ? shell.slice(0, shell.length - closeTag.length) : shell;
    return openTag + "\n" + (inner.trim() ? inner + "\n" : "") + closeTag;
  }

  // ---- inline content -------------------------------------------------------------------

  // Scratch of inline(), reused from one text block to the next: inline content never nests,
  // and a long body has many short text blocks. Each array has its own count and keeps its
  // room between blocks (emptying an array through its length gives the room back, and it
  // would be grown again for the next block).
  private readonly parts: string[] = [];
  private np = 0;
  private readonly delims: Delim[] = [];
  private nd = 0;
  private readonly active: Open[] = [];
  private na = 0;
  private readonly fresh: Mark[] = [];
  private readonly freshLen: number[] = [];
  private readonly delimAt: number[] = [];
  private stamp = 0;
  private cell = false;

  private put(s: string): void {
    this.parts[this.np++] = s;
  }

  inline(block: PMNode, ctx: InlineCtx): string {
    const cell = !!ctx.cell;
    if (block.childCount === 1 && !this.plain) {
      // the common case: one piece of unmarked text
      const only = block.firstChild!;
      if (only.isText && only.marks.length === 0) {
        const text = escapeText(only.text!, cell);
        return encodeEdges(cell ? text : escapeLineStart(text));
      }
    }
    this.fillParts(block, ctx);
    return this.joinParts(cell);
  }

  /** A top-level paragraph's text written to the output. When the line needs nothing at its
   *  start or edges, its pieces go straight to the output instead of being joined first. */
  paragraphTo(block: PMNode, out: Output): void {
    if (this.plain || block.childCount === 1) {
      out.push(this.inline(block, {}));
      return;
    }
    this.fillParts(block, {});
    if (this.plainLine()) out.pushAll(this.parts, this.np);
    else out.push(this.joinParts(false));
  }

  /** Whether the parts make one line that is written as it is: no line break inside, and no
   *  character at its start that could begin a block or at its edges that would be lost. */
  private plainLine(): boolean {
    const parts = this.parts;
    const n = this.np;
    let first = -1;
    let last = -1;
    for (let k = 0; k < n; k++) {
      const p = parts[k];
      if (p.length === 0) continue;
      if (first < 0) first = k;
      last = k;
      if (p.includes("\n")) return false;
    }
    if (first < 0) return true;
    const c = parts[first].charCodeAt(0);
    if (c === 45 || c === 43 || c === 35 || c === 61 || c === 124 || c === 58 || (c >= 48 && c <= 57) || c === 32 || c === 9) return false;
    const lastPart = parts[last];
    const e = lastPart.charCodeAt(lastPart.length - 1);
    return e !== 32 && e !== 9;
  }

  /** Fills the parts with the inline content of the block (marks opened and closed, text
   *  escaped, delimiters resolved). */
  private fillParts(block: PMNode, ctx: InlineCtx): void {
    const cell = !!ctx.cell;
    const items = this.items(block);
    const count = items.count;
    const active = this.active;
    const plain = this.plain;
    this.cell = cell;
    this.np = 0;
    this.nd = 0;
    this.na = 0;

    for (let i = 0; i < count; i++) {
      const kind = items.kind[i];
      const itemMarks = items.marks[i];
      const hasCode = hasMarkNamed(itemMarks, "code");
      const marks = hasCode ? this.withoutCode(itemMarks) : itemMarks;
      // close marks that end here (and everything opened inside them)
      let keep = 0;
      while (keep < this.na && active[keep].mark.isInSet(marks) && !active[keep].auto) keep++;
      for (let k = this.na - 1; k >= keep; k--) this.closeMark(active[k]);
      this.na = keep;
      // open the new ones
      if (marks.length > keep) this.openMarks(items, i, marks, hasCode);
      // the content
      if (kind === BREAK) {
        if (cell || ctx.htmlBreaks) this.put(plain ? "\n" : "<br>");
        else if (!plain && (i === 0 || items.kind[i - 1] === BREAK)) this.put("\\\n"); // an empty line would end the block
        else this.put("\n");
      } else if (kind === NODE) {
        this.put(this.inlineNode(items.node[i]!, ctx));
      } else {
        const text = items.text[i];
        if (this.na && active[this.na - 1].auto) this.put(cell ? escapePipes(text) : text);
        else if (hasCode) this.put(plain ? text : codeText(text, cell));
        else this.put(plain ? text : escapeText(text, cell));
      }
    }
    for (let k = this.na - 1; k >= 0; k--) this.closeMark(active[k]);
    this.na = 0;

    if (!plain && this.nd) this.resolveDelims();
  }

  // the marks of the last code span without the code mark: the text nodes of a document share
  // their arrays of marks, so one code span after another usually has the same
  private codeMarks: readonly Mark[] | null = null;
  private codeFree: readonly Mark[] = NO_MARKS;

  private withoutCode(marks: readonly Mark[]): readonly Mark[] {
    if (marks !== this.codeMarks) {
      this.codeMarks = marks;
      this.codeFree = marks.filter((m) => m.type.name !== "code");
    }
    return this.codeFree;
  }

  /** The parts as one text, each line escaped at its start and edges. */
  private joinParts(cell: boolean): string {
    const plain = this.plain;
    const parts = this.parts;
    const n = this.np;
    let text: string;
    if (n === 1) text = parts[0];
    else {
      if (parts.length !== n) parts.length = n;
      text = parts.join("");
    }
    if (plain) return text;
    if (!text.includes("\n")) return encodeEdges(cell ? text : escapeLineStart(text));
    const lines = text.split("\n");
    for (let l = 0; l < lines.length; l++) lines[l] = encodeEdges(cell ? lines[l] : escapeLineStart(lines[l]));
    return lines.join("\n");
  }

  /** Opens the marks of item i that are not open yet: the longest run first, an autolink
   *  innermost, then in schema order. */
  private openMarks(items: Items, i: number, marks: readonly Mark[], hasCode: boolean): void {
    const active = this.active;
    const na = this.na;
    const fresh = this.fresh;
    let nf = 0;
    for (let f = 0; f < marks.length; f++) {
      const m = marks[f];
      let open = false;
      for (let k = 0; k < na && !open; k++) open = active[k].mark.eq(m);
      if (!open) fresh[nf++] = m;
    }
    if (!nf) return;
    let autoLink: Mark | null = null;
    if (!this.plain && items.kind[i] === TEXT && !hasCode) {
      let link: Mark | null = null;
      for (let f = 0; f < nf && !link; f++) if (fresh[f].type.name === "link") link = fresh[f];
      if (link && items.runLength(i, link) === 1) {
        const href = String(link.attrs.href ?? "");
        if (items.text[i] === href && AUTOLINK_TARGET.test(href) && SCHEME_START.test(href) && this.keepsHref(href)) autoLink = link;
      }
    }
    if (nf > 1) {
      // a stable insertion sort of a handful of marks, with their run lengths alongside
      const len = this.freshLen;
      for (let f = 0; f < nf; f++) len[f] = items.runLength(i, fresh[f]);
      for (let a = 1; a < nf; a++) {
        const m = fresh[a];
        const l = len[a];
        let b = a - 1;
        while (b >= 0 && compareOpen(fresh[b], len[b], m, l, autoLink) > 0) {
          fresh[b + 1] = fresh[b];
          len[b + 1] = len[b];
          b--;
        }
        fresh[b + 1] = m;
        len[b + 1] = l;
      }
    }
    for (let f = 0; f < nf; f++) {
      const m = fresh[f];
      this.openMark(items, m, i, m === autoLink);
    }
  }

  private closeMark(entry: Open): void {
    const name = entry.mark.type.name;
    if (entry.delim) {
      entry.delim.close = this.np;
      this.put(DELIMS[name].md);
    } else if (name === "link") {
      const href = String(entry.mark.attrs.href ?? "");
      if (entry.auto) this.put(">");
      else if (entry.html) this.put("</a>");
      else if (this.plain) this.put(entry.plainText ? "" : "](" + href + ")");
      else {
        // inside a pipe-table cell every "|" is escaped, or it would end the cell
        const dest = linkDestination(href);
        this.put("](" + (this.cell ? escapePipes(dest) : dest) + ")");
      }
    } else if (!this.plain) {
      this.put(name === "highlight" ? "</mark>" : name === "underline" ? "</u>" : "</span>");
    }
  }

  /** Writes the opening of a mark and makes it the innermost open one. The entries past the
   *  open ones (and the delimiters past this block's) are done with and are used again. */
  private openMark(items: Items, mark: Mark, i: number, auto: boolean): void {
    const plain = this.plain;
    const name = mark.type.name;
    let entry = this.active[this.na];
    if (entry) {
      entry.mark = mark;
      entry.delim = undefined;
      entry.auto = false;
      entry.plainText = false;
      entry.html = false;
    } else entry = { mark, delim: undefined, auto: false, plainText: false, html: false };
    this.active[this.na++] = entry;
    if (DELIMS[name]) {
      let delim = this.delims[this.nd];
      if (delim) {
        delim.open = this.np;
        delim.close = -1;
        delim.name = name;
      } else delim = { open: this.np, close: -1, name };
      this.delims[this.nd++] = delim;
      entry.delim = delim;
      this.put(DELIMS[name].md);
    } else if (name === "link") {
      const href = String(mark.attrs.href ?? "");
      if (plain) {
        const text = items.runText(i, mark);
        entry.plainText = text === href || href === "mailto:" + text;
        if (!entry.plainText) this.put("[");
      } else if (auto) {
        entry.auto = true;
        this.put("<");
      } else if (!this.keepsHref(href)) {
        // an address Markdown would change (percent-encode, decode or refuse) keeps its form
        // in an a element
        entry.html = true;
        const attr = htmlEscape(href);
        this.put(`<a href="${this.cell ? attr.replace(PIPE, "&#124;") : attr}">`);
      } else {
        // "!" right before "[" would turn the link into an image
        const parts = this.parts;
        const lastIdx = this.np - 1;
        if (lastIdx >= 0 && parts[lastIdx].endsWith("!") && !parts[lastIdx].endsWith("\\!")) parts[lastIdx] = parts[lastIdx].slice(0, -1) + "\\!";
        this.put("[");
      }
    } else if (!plain) {
      if (name === "underline") this.put("<u>");
      else if (name === "highlight") {
        const color = mark.attrs.color;
        this.put(color ? `<mark data-color="${htmlEscape(String(color))}" style="background-color: ${htmlEscape(String(color))}; color: inherit">` : "<mark>");
      } else if (name === "textStyle") {
        this.put(mark.attrs.color ? `<span style="color: ${htmlEscape(String(mark.attrs.color))}">` : "<span>");
      } else if (name === "redaction") this.put('<span data-redacted="" class="redacted">');
      else this.put("<span>");
    }
  }

  /** Keeps each bold, italic and strike delimiter pair in Markdown form when CommonMark will see
   *  it as an opener and a closer; otherwise writes the pair as HTML tags. */
  private resolveDelims(): void {
    const parts = this.parts;
    const np = this.np;
    const delims = this.delims;
    const nd = this.nd;
    const at = this.delimAt;
    const stamp = ++this.stamp;
    // at[j] === stamp marks the delimiters among this block's parts
    while (at.length < np) at.push(0);
    for (let k = 0; k < nd; k++) {
      const d = delims[k];
      at[d.open] = stamp;
      if (d.close >= 0) at[d.close] = stamp;
    }
    for (let k = 0; k < nd; k++) {
      const d = delims[k];
      if (d.close < 0) continue;
      const ob = neighbour(parts, np, at, stamp, d.open, -1);
      const oa = neighbour(parts, np, at, stamp, d.open, 1);
      const cb = neighbour(parts, np, at, stamp, d.close, -1);
      const ca = neighbour(parts, np, at, stamp, d.close, 1);
      const opens = !isSpace(oa) && (!isPunct(oa) || isSpace(ob) || isPunct(ob));
      const closes = !isSpace(cb) && (!isPunct(cb) || isSpace(ca) || isPunct(ca));
      if (!opens || !closes) {
        parts[d.open] = DELIMS[d.name].open;
        parts[d.close] = DELIMS[d.name].close;
      }
    }
  }

  inlineNode(n: PMNode, _ctx: InlineCtx): string {
    if (n.type.name === "variable") {
      const name = String(n.attrs.name ?? "variable");
      if (this.plain) return name;
      const attr = htmlEscape(name).replace(/\|/g, "&#124;");
      return `<span data-variable="${attr}" class="variable-chip">${escapeText(htmlEscape(name), true)}</span>`;
    }
    if (n.type.name === "image") return this.image(n);
    return this.plain ? n.textContent : this.htmlForm(n);
  }

  private readonly itemsOf = new Items();

  /** The inline content as items, with whitespace at the edges of bold, italic and strike runs
   *  moved outside them. A hard break as the last content writes nothing. */
  items(block: PMNode): Items {
    const out = this.itemsOf;
    out.count = 0;
    let count = block.childCount;
    while (count > 0 && block.child(count - 1).type.name === "hardBreak") count--;
    const plainMarks = this.plain;
    for (let i = 0; i < count; i++) {
      const c = block.child(i);
      const kind = c.isText ? TEXT : c.type.name === "hardBreak" ? BREAK : NODE;
      let marks = kind === BREAK ? NO_MARKS : c.marks;
      if (plainMarks) marks = marks.filter((m) => PLAIN_MARKS.has(m.type.name));
      if (kind !== TEXT || !hasDelimMark(marks) || hasMarkNamed(marks, "code")) {
        out.add(kind, kind === TEXT ? c.text! : "", marks, kind === NODE ? c : null);
        continue;
      }
      // bold, italic and strike marks that start or end with this piece
      const prevMarks = out.count ? out.marks[out.count - 1] : null;
      const next = i + 1 < count ? block.child(i + 1) : null;
      const nextMarks = next && !next.isText && next.type.name === "hardBreak" ? NO_MARKS : next ? next.marks : null;
      let starting = false;
      let ending = false;
      for (let k = 0; k < marks.length; k++) {
        const m = marks[k];
        if (!DELIMS[m.type.name]) continue;
        if (!prevMarks || !m.isInSet(prevMarks)) starting = true;
        if (!nextMarks || !m.isInSet(nextMarks)) ending = true;
      }
      let text = c.text!;
      const lead = starting ? leadingSpace(text) : 0;
      if (lead) {
        out.add(TEXT, text.slice(0, lead), keptDelims(marks, prevMarks), null);
        text = text.slice(lead);
        if (!text) continue;
      }
      const trail = ending ? trailingSpace(text) : 0;
      if (trail) {
        if (trail < text.length) out.add(TEXT, text.slice(0, text.length - trail), marks, null);
        out.add(TEXT, text.slice(text.length - trail), keptDelims(marks, nextMarks), null);
      } else out.add(TEXT, text, marks, null);
    }
    return out;
  }
}

/** The marks without the bold, italic and strike marks that the neighbouring piece (its marks
 *  given, or none at the edge) does not carry. A function of its own: a closure in the loop of
 *  items() would give every pass of the loop a context object. */
function keptDelims(marks: readonly Mark[], neighbour: readonly Mark[] | null): Mark[] {
  return marks.filter((m) => !DELIMS[m.type.name] || (!!neighbour && m.isInSet(neighbour)));
}

function nonEmptyPara(n: PMNode | undefined): boolean {
  return !!n && n.type.name === "paragraph" && n.childCount > 0;
}

function emptyPara(n: PMNode | undefined): boolean {
  return !!n && n.type.name === "paragraph" && n.childCount === 0;
}

/** Pieces of output joined into one chunk of text at a time. */
const CHUNK_PIECES = 4096;

/** The text of a whole body, gathered piece by piece. The pieces are joined a chunk at a time,
 *  while they are fresh, and the chunks once at the end; the array of pieces keeps its size. */
class Output {
  private readonly pieces: string[] = [];
  private n = 0;
  private readonly chunks: string[] = [];

  push(s: string): void {
    this.pieces[this.n++] = s;
    if (this.n === CHUNK_PIECES) this.flush();
  }

  pushAll(parts: readonly string[], count: number): void {
    for (let i = 0; i < count; i++) this.push(parts[i]);
  }

  private flush(): void {
    const pieces = this.pieces;
    if (pieces.length !== this.n) pieces.length = this.n;
    this.chunks.push(pieces.join(""));
    this.n = 0;
  }

  /** The whole text, trailing newlines removed. */
  finish(): string {
    if (this.n) this.flush();
    const text = this.chunks.length === 1 ? this.chunks[0] : this.chunks.join("");
    let end = text.length;
    while (end > 0 && text.charCodeAt(end - 1) === 10) end--;
    return end === text.length ? text : text.slice(0, end);
  }
}

function sameListKind(a: PMNode, b: PMNode): boolean {
  const x = a.type.name;
  const y = b.type.name;
  if (y === "orderedList") return x === "orderedList";
  return (x === "bulletList" || x === "taskList") && (y === "bulletList" || y === "taskList");
}

/** The child nodes (the node's own array: read, never changed). */
function children(n: PMNode): readonly PMNode[] {
  return n.content.content;
}

function prefixLines(text: string, prefix: string, emptyPrefix: string): string {
  return text
    .split("\n")
    .map((l) => (l === "" ? emptyPrefix : prefix + l))
    .join("\n");
}

const NON_BLANK = /\S/;

/** A table cell's paragraph that holds nothing but white space and line breaks. */
function blankCell(para: PMNode): boolean {
  const nodes = children(para);
  for (let i = 0; i < nodes.length; i++) {
    const c = nodes[i];
    if (c.isText) {
      if (NON_BLANK.test(c.text!)) return false;
    } else if (c.type.name !== "hardBreak") return false;
  }
  return true;
}

const rankCache = new WeakMap<object, number>();

/** The order of a mark type in the schema. */
function markRank(m: Mark): number {
  let rank = rankCache.get(m.type);
  if (rank === undefined) {
    rank = Object.keys(m.type.schema.marks).indexOf(m.type.name);
    rankCache.set(m.type, rank);
  }
  return rank;
}

/** The order in which marks opening at the same place are written: the longest run outside,
 *  an autolink innermost, otherwise in schema order. */
function compareOpen(a: Mark, lenA: number, b: Mark, lenB: number, autoLink: Mark | null): number {
  if (a === autoLink) return 1;
  if (b === autoLink) return -1;
  return lenB - lenA || markRank(a) - markRank(b);
}

/** The character next to parts[idx] in direction dir, stepping over the rest of its
 *  delimiter run; null at the edge of the block. */
function neighbour(parts: string[], end: number, at: number[], stamp: number, idx: number, dir: -1 | 1): string | null {
  const own = parts[idx][0];
  for (let j = idx + dir; j >= 0 && j < end; j += dir) {
    const p = parts[j];
    if (!p) continue;
    if (at[j] === stamp && p[0] === own) continue; // part of the same delimiter run
    return dir === -1 ? p[p.length - 1] : p[0];
  }
  return null;
}

let sharedSchema: Schema | null = null;

/** Document (a ProseMirror node) -> body text, trailing newlines removed. */
export function writeBody(doc: PMNode, opts: WriteOptions = {}): string {
  if (!sharedSchema) sharedSchema = bodySchema();
  return new Writer(doc.type.schema ?? sharedSchema, opts).document(doc);
}
