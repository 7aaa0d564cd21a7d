// Writing a page body: ProseMirror document -> Markdown text (and the plain-text variant used
// for the clipboard). Output is collected in arrays and joined once, so writing stays linear in
// the size of the document.
import { DOMSerializer, type Mark, type Node as PMNode, type Schema } from "@tiptap/pm/model";
import { bodySchema, imageTitle } from "./schema";
import { writeDiagram } from "./records";

export interface WriteOptions {
  /** Plain text for the clipboard instead of Markdown. */
  plain?: boolean;
}

const LIST_TYPES = new Set(["bulletList", "orderedList", "taskList"]);
const DELIMS: Record<string, { md: string; open: string; close: string }> = {
  bold: { md: "**", open: "<strong>", close: "</strong>" },
  italic: { md: "*", open: "<em>", close: "</em>" },
  strike: { md: "~~", open: "<s>", close: "</s>" },
};
const NO_MARKS: Mark[] = [];
const PLAIN_MARKS = new Set(["bold", "italic", "strike", "code", "link"]);

function htmlEscape(s: string): string {
  return s.replace(/[&<>"]/g, (c) => (c === "&" ? "&amp;" : c === "<" ? "&lt;" : c === ">" ? "&gt;" : "&quot;"));
}

const WORD = /[\p{L}\p{N}]/u;
const ESCAPE_RE = /&(?=#?[a-zA-Z0-9]+;)|[<>`*\\~[\]_|]/g;

/** Escapes text outside code: "<" and ">" as entities, entity-like "&" as "&amp;", and a
 *  backslash before Markdown's inline punctuation (an underscore inside a word is left alone;
 *  "|" is escaped only inside pipe-table cells). */
function escapeText(text: string, cell: boolean): string {
  return text.replace(ESCAPE_RE, (c, offset: number, str: string) => {
    switch (c) {
      case "&":
        return "&amp;";
      case "<":
        return "&lt;";
      case ">":
        return "&gt;";
      case "_":
        return offset > 0 && WORD.test(str[offset - 1]) && offset + 1 < str.length && WORD.test(str[offset + 1]) ? "_" : "\\_";
      case "|":
        return cell ? "\\|" : "|";
      default:
        return "\\" + c;
    }
  });
}

/** Escapes at the start of a line that would otherwise start a block. */
function escapeLineStart(line: string): string {
  let m: RegExpExecArray | null;
  if (/^[-+](?:[ \t]|$)/.test(line) || line.startsWith("-")) return "\\" + line;
  if ((m = /^#{1,6}(?=[ \t]|$)/.exec(line))) return "\\" + line;
  if ((m = /^(\d{1,9})([.)])(?=[ \t]|$)/.exec(line))) return m[1] + "\\" + line.slice(m[1].length);
  if (/^=+[ \t]*$/.test(line)) return "\\" + line;
  if (/^[|:]/.test(line) && /^[|:\-\s]+$/.test(line) && line.includes("-")) return "\\" + line;
  return line;
}

/** A space or tab at either edge of a line as a character reference, so it is kept. */
function encodeEdges(line: string): string {
  if (!line) return line;
  const enc = (c: string) => (c === " " ? "&#32;" : c === "\t" ? "&#9;" : c);
  const first = line[0];
  const lastIdx = line.length - 1;
  if (lastIdx === 0) return enc(first);
  const last = line[lastIdx];
  if (first !== " " && first !== "\t" && last !== " " && last !== "\t") return line;
  return enc(first) + line.slice(1, lastIdx) + enc(last);
}

function codeSpan(text: string): string {
  let longest = 0;
  const runs = text.match(/`+/g);
  if (runs) for (const r of runs) longest = Math.max(longest, r.length);
  const fence = "`".repeat(longest + 1);
  const pad = longest > 0 || (text.length > 1 && text.startsWith(" ") && text.endsWith(" ") && text.trim() !== "");
  return pad ? `${fence} ${text} ${fence}` : fence + text + fence;
}

function linkDestination(href: string): string {
  if (/[\s<>]/.test(href)) return "<" + href.replace(/[<>\\]/g, "\\$&").replace(/\n/g, "%0A") + ">";
  return href.replace(/[()"\\]/g, "\\$&");
}

function isPunct(c: string | null): boolean {
  return c !== null && /[\p{P}\p{S}]/u.test(c);
}
function isSpace(c: string | null): boolean {
  return c === null || /\s/u.test(c);
}

interface Item {
  kind: "text" | "break" | "node";
  text: string;
  marks: readonly Mark[];
  node?: PMNode;
}

interface Delim {
  open: number;
  close: number;
  name: string;
}

interface Open {
  mark: Mark;
  delim?: Delim;
  auto?: boolean;
  plainText?: boolean;
}

interface InlineCtx {
  cell?: boolean; // inside a pipe-table cell: "|" escaped, breaks as <br>
  htmlBreaks?: boolean; // breaks as <br> (headings)
}

class Writer {
  private readonly plain: boolean;
  private readonly schema: Schema;
  private domSerializer: DOMSerializer | null = null;
  private readonly runMemo = new WeakMap<PMNode[], { index: number; run: number; prevRun: number }>();

  constructor(schema: Schema, opts: WriteOptions) {
    this.schema = schema;
    this.plain = !!opts.plain;
  }

  // ---- blocks -------------------------------------------------------------------------

  document(doc: PMNode): string {
    const children: PMNode[] = [];
    doc.forEach((c) => children.push(c));
    return this.topLevel(children).replace(/\n+$/, "");
  }

  /** The top-level line model: one line per paragraph, blank lines for empty paragraphs. */
  topLevel(nodes: PMNode[]): string {
    const out: string[] = [];
    const nonEmptyPara = (n: PMNode | undefined) => !!n && n.type.name === "paragraph" && n.childCount > 0;
    const emptyPara = (n: PMNode | undefined) => !!n && n.type.name === "paragraph" && n.childCount === 0;
    for (let i = 0; i < nodes.length; i++) {
      const n = nodes[i];
      const last = i === nodes.length - 1;
      if (n.type.name === "paragraph") {
        if (n.childCount > 0) {
          const indent = Math.max(0, Math.min(8, Number(n.attrs.indent) || 0));
          let text = this.inline(n, {});
          if (this.plain) text = "\t".repeat(indent) + text;
          else if (indent) text = "&emsp;".repeat(indent) + text;
          out.push(text);
          if (this.plain) out.push(nodes[i + 1]?.type.name === "paragraph" ? "\n" : "\n\n");
          else out.push(nonEmptyPara(nodes[i + 1]) ? "\n" : "\n\n");
          continue;
        }
        if (last) continue;
        if (this.plain) {
          out.push("\n");
          continue;
        }
        if (nonEmptyPara(nodes[i - 1])) {
          let j = i;
          while (emptyPara(nodes[j])) j++;
          if (nonEmptyPara(nodes[j])) continue;
        }
        out.push("<p></p>", "\n\n");
        continue;
      }
      out.push(this.block(n, nodes, i), "\n\n");
    }
    return out.join("");
  }

  /** Blocks inside a container, separated by blank lines (or by single newlines when tight). */
  blocks(nodes: PMNode[], tight = false): string {
    const out: string[] = [];
    let joinNext = false;
    for (let i = 0; i < nodes.length; i++) {
      const n = nodes[i];
      if (i > 0) out.push(tight || joinNext ? "\n" : "\n\n");
      joinNext = false;
      if (n.type.name === "paragraph" && n.childCount === 0) {
        // An empty paragraph is kept as HTML, except when it is alone or opens a container
        // (a list item), where the content may start on the line after the marker.
        const next = nodes[i + 1];
        if (this.plain || (i === 0 && !next)) out.push("");
        else if (i === 0 && next.type.name !== "paragraph") joinNext = true;
        else out.push("<p></p>");
        continue;
      }
      out.push(this.block(n, nodes, i));
    }
    return out.join("");
  }

  block(n: PMNode, siblings: PMNode[], index: number): string {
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
    const text = n.textContent;
    if (this.plain) return text;
    let longest = 0;
    const re = /^ {0,3}(`{3,})/gm;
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
  private listRun(siblings: PMNode[], index: number): number {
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

  list(n: PMNode, siblings: PMNode[], index: number): string {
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
    const tight = type !== "taskList" && !!n.attrs.tight && items.every(canBeTight);
    const start = type === "orderedList" ? Math.max(0, Math.floor(Number(n.attrs.start ?? 1))) : 1;
    const width = type === "orderedList" ? String(start + items.length - 1).length : 0;
    const bullet = run % 2 === 1 ? "* " : "- ";
    const delim = run % 2 === 1 ? ") " : ". ";
    const out: string[] = [];
    items.forEach((item, i) => {
      let marker: string;
      if (type === "orderedList") marker = String(start + i).padStart(width, " ") + delim;
      else if (type === "taskList") marker = bullet + (item.attrs.checked ? "[x] " : "[ ] ");
      else marker = bullet;
      const indent = " ".repeat(type === "orderedList" ? width + 2 : 2);
      const body = this.blocks(children(item), tight);
      const lines = body.split("\n");
      for (let l = 0; l < lines.length; l++) {
        if (l === 0) out.push((marker + lines[0]).replace(/[ \t]+$/, ""));
        else out.push(lines[l] === "" ? "" : indent + lines[l]);
      }
      if (i < items.length - 1 && !tight) out.push("");
    });
    return out.join("\n");
  }

  table(n: PMNode): string {
    if (!this.isSimpleTable(n)) return this.htmlForm(n);
    const rows: string[] = [];
    n.forEach((row, _o, r) => {
      const cells: string[] = [];
      row.forEach((cell) => {
        const para = cell.firstChild!;
        cells.push(para.textContent.trim() === "" && !hasInlineAtom(para) ? "" : this.inline(para, { cell: true }));
      });
      rows.push("| " + cells.join(" | ") + " |");
      if (r === 0) rows.push("| " + cells.map(() => "---").join(" | ") + " |");
    });
    return rows.join("\n");
  }

  isSimpleTable(n: PMNode): boolean {
    let ok = n.childCount > 0;
    let cols = -1;
    n.forEach((row, _o, r) => {
      if (cols === -1) cols = row.childCount;
      if (row.childCount !== cols || cols === 0) ok = false;
      row.forEach((cell) => {
        if ((cell.type.name === "tableHeader") !== (r === 0)) ok = false;
        if ((cell.attrs.colspan ?? 1) !== 1 || (cell.attrs.rowspan ?? 1) !== 1) ok = false;
        if (cell.childCount !== 1 || cell.firstChild!.type.name !== "paragraph") ok = false;
      });
    });
    return ok;
  }

  /** The HTML the editor renders for a node; as a block, the element's tags on lines of their
   *  own around its inner HTML so it reads back as one HTML block. */
  htmlForm(n: PMNode): string {
    if (!this.domSerializer) this.domSerializer = DOMSerializer.fromSchema(this.schema);
    const el = this.domSerializer.serializeNode(n, { document: globalThis.document }) as HTMLElement;
    const fix = (s: string) => s.replace(/\r?\n/g, "&#10;");
    if (n.isInline) return fix(el.outerHTML);
    const inner = fix(el.innerHTML);
    const shell = (el.cloneNode(false) as HTMLElement).outerHTML;
    const closeTag = `</${el.tagName.toLowerCase()}>`;
    const openTag = shell.endsWith(closeTag) ? shell.slice(0, shell.length - closeTag.length) : shell;
    return openTag + "\n" + (inner.trim() ? inner + "\n" : "") + closeTag;
  }

  // ---- inline content -------------------------------------------------------------------

  inline(block: PMNode, ctx: InlineCtx): string {
    if (block.childCount === 1 && !this.plain) {
      // the common case: one piece of unmarked text
      const only = block.firstChild!;
      if (only.isText && only.marks.length === 0 && !only.text!.includes("\n")) {
        const text = escapeText(only.text!, !!ctx.cell);
        return encodeEdges(ctx.cell ? text : escapeLineStart(text));
      }
    }
    const items = this.items(block);
    const parts: string[] = [];
    const delims: Delim[] = [];
    const active: Open[] = [];
    const plain = this.plain;
    // inside a pipe-table cell every "|" is escaped, or it would end the cell
    const pipes = (str: string) => (ctx.cell ? str.replace(/\|/g, "\\|") : str);

    const closeMark = (entry: Open) => {
      const name = entry.mark.type.name;
      if (entry.delim) {
        entry.delim.close = parts.length;
        parts.push(DELIMS[name].md);
      } else if (name === "link") {
        const href = String(entry.mark.attrs.href ?? "");
        if (entry.auto) parts.push(">");
        else if (plain) parts.push(entry.plainText ? "" : "](" + href + ")");
        else parts.push("](" + pipes(linkDestination(href)) + ")");
      } else if (!plain) {
        parts.push(name === "highlight" ? "</mark>" : name === "underline" ? "</u>" : "</span>");
      }
    };

    const openMark = (mark: Mark, i: number, auto: boolean): Open => {
      const name = mark.type.name;
      const entry: Open = { mark };
      if (DELIMS[name]) {
        entry.delim = { open: parts.length, close: -1, name };
        delims.push(entry.delim);
        parts.push(DELIMS[name].md);
      } else if (name === "link") {
        const href = String(mark.attrs.href ?? "");
        if (plain) {
          const text = runText(items, i, mark);
          entry.plainText = text === href || href === "mailto:" + text;
          if (!entry.plainText) parts.push("[");
        } else if (auto) {
          entry.auto = true;
          parts.push("<");
        } else {
          // "!" right before "[" would turn the link into an image
          const lastIdx = parts.length - 1;
          if (lastIdx >= 0 && parts[lastIdx].endsWith("!") && !parts[lastIdx].endsWith("\\!")) parts[lastIdx] = parts[lastIdx].slice(0, -1) + "\\!";
          parts.push("[");
        }
      } else if (!plain) {
        if (name === "underline") parts.push("<u>");
        else if (name === "highlight") {
          const color = mark.attrs.color;
          parts.push(color ? `<mark data-color="${htmlEscape(String(color))}" style="background-color: ${htmlEscape(String(color))}; color: inherit">` : "<mark>");
        } else if (name === "textStyle") {
          parts.push(mark.attrs.color ? `<span style="color: ${htmlEscape(String(mark.attrs.color))}">` : "<span>");
        } else if (name === "redaction") parts.push('<span data-redacted="" class="redacted">');
        else parts.push("<span>");
      }
      return entry;
    };

    for (let i = 0; i < items.length; i++) {
      const item = items[i];
      const hasCode = item.marks.length > 0 && item.marks.some((m) => m.type.name === "code");
      const marks = hasCode ? item.marks.filter((m) => m.type.name !== "code") : item.marks;
      // close marks that end here (and everything opened inside them)
      let keep = 0;
      while (keep < active.length && active[keep].mark.isInSet(marks) && !active[keep].auto) keep++;
      for (let k = active.length - 1; k >= keep; k--) closeMark(active[k]);
      active.length = keep;
      // open the new ones, longest run first; an autolink innermost
      const fresh = marks.length > keep ? marks.filter((m) => !active.some((e) => e.mark.eq(m))) : NO_MARKS;
      if (fresh.length) {
        const len = new Map<Mark, number>();
        for (const m of fresh) len.set(m, runLength(items, i, m));
        let autoLink: Mark | null = null;
        if (!plain) {
          const link = fresh.find((m) => m.type.name === "link");
          if (link && item.kind === "text" && !item.marks.some((m) => m.type.name === "code") && len.get(link) === 1) {
            const href = String(link.attrs.href ?? "");
            if (item.text === href && /^[a-zA-Z][a-zA-Z0-9+.-]*:[^\s<>]*$/.test(href) && /^\w+:/.test(href)) autoLink = link;
          }
        }
        fresh.sort((a, b) => {
          if (a === autoLink) return 1;
          if (b === autoLink) return -1;
          return len.get(b)! - len.get(a)! || markRank(a) - markRank(b);
        });
        for (const m of fresh) active.push(openMark(m, i, m === autoLink));
      }
      // the content
      if (item.kind === "break") {
        if (ctx.cell || ctx.htmlBreaks) parts.push(plain ? "\n" : "<br>");
        else if (!plain && (i === 0 || items[i - 1].kind === "break")) parts.push("\\\n"); // an empty line would end the block
        else parts.push("\n");
      } else if (item.kind === "node") {
        parts.push(this.inlineNode(item.node!, ctx));
      } else if (active.length && active[active.length - 1].auto) {
        parts.push(pipes(item.text));
      } else if (hasCode) {
        if (plain) parts.push(item.text);
        else parts.push(codeSpan(ctx.cell ? item.text.replace(/\|/g, "\\|") : item.text));
      } else {
        parts.push(plain ? item.text : escapeText(item.text, !!ctx.cell));
      }
    }
    for (let k = active.length - 1; k >= 0; k--) closeMark(active[k]);

    if (!plain) resolveDelims(parts, delims);
    const text = parts.length === 1 ? parts[0] : parts.join("");
    if (plain) return text;
    if (!text.includes("\n")) return encodeEdges(ctx.cell ? text : escapeLineStart(text));
    const lines = text.split("\n");
    for (let l = 0; l < lines.length; l++) lines[l] = encodeEdges(ctx.cell ? lines[l] : escapeLineStart(lines[l]));
    return lines.join("\n");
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

  /** The inline content as items, with whitespace at the edges of bold, italic and strike runs
   *  moved outside them. A hard break as the last content writes nothing. */
  items(block: PMNode): Item[] {
    const raw: Item[] = [];
    block.forEach((c) => {
      if (c.isText) raw.push({ kind: "text", text: c.text!, marks: c.marks });
      else if (c.type.name === "hardBreak") raw.push({ kind: "break", text: "", marks: [] });
      else raw.push({ kind: "node", text: "", marks: c.marks, node: c });
    });
    while (raw.length && raw[raw.length - 1].kind === "break") raw.pop();
    if (this.plain && !raw.length) return raw;
    const plainMarks = this.plain;
    const out: Item[] = [];
    for (let i = 0; i < raw.length; i++) {
      let item = raw[i];
      if (plainMarks) item = { ...item, marks: item.marks.filter((m) => PLAIN_MARKS.has(m.type.name)) };
      if (item.kind !== "text" || item.marks.some((m) => m.type.name === "code")) {
        out.push(item);
        continue;
      }
      const prev = out[out.length - 1];
      const next = raw[i + 1];
      const delimMarks = item.marks.filter((m) => DELIMS[m.type.name]);
      if (!delimMarks.length) {
        out.push(item);
        continue;
      }
      const starting = delimMarks.filter((m) => !prev || !m.isInSet(prev.marks));
      const ending = delimMarks.filter((m) => !next || !m.isInSet(next.marks));
      let text = item.text;
      const lead = starting.length ? /^\s+/u.exec(text)?.[0] ?? "" : "";
      if (lead) {
        out.push({ kind: "text", text: lead, marks: item.marks.filter((m) => !starting.includes(m)) });
        text = text.slice(lead.length);
        if (!text) continue;
      }
      const trail = ending.length ? /\s+$/u.exec(text)?.[0] ?? "" : "";
      if (trail) text = text.slice(0, text.length - trail.length);
      if (text) out.push({ kind: "text", text, marks: item.marks });
      if (trail) out.push({ kind: "text", text: trail, marks: item.marks.filter((m) => !ending.includes(m)) });
    }
    return out;
  }
}

function sameListKind(a: PMNode, b: PMNode): boolean {
  const x = a.type.name;
  const y = b.type.name;
  if (y === "orderedList") return x === "orderedList";
  return (x === "bulletList" || x === "taskList") && (y === "bulletList" || y === "taskList");
}

function children(n: PMNode): PMNode[] {
  const out: PMNode[] = [];
  n.forEach((c) => out.push(c));
  return out;
}

function prefixLines(text: string, prefix: string, emptyPrefix: string): string {
  return text
    .split("\n")
    .map((l) => (l === "" ? emptyPrefix : prefix + l))
    .join("\n");
}

function hasInlineAtom(n: PMNode): boolean {
  let found = false;
  n.forEach((c) => {
    if (!c.isText && c.type.name !== "hardBreak") found = true;
  });
  return found;
}

/** A list item can sit in a tight list when its blocks can follow one another without a blank
 *  line: paragraphs only after pictures or code fences (never two in a row), pictures and code
 *  fences anywhere, and at the end one list or quote. */
function canBeTight(item: PMNode): boolean {
  if (item.type.name !== "listItem") return false;
  let ok = item.firstChild?.type.name === "paragraph";
  const last = item.childCount - 1;
  let prev = "";
  item.forEach((c, _o, i) => {
    const name = c.type.name;
    const after = prev;
    prev = name;
    if (i === 0 || !ok) return;
    if (name === "image" || name === "codeBlock" || name === "diagram") return;
    if (name === "paragraph") {
      if (after !== "image" && after !== "codeBlock" && after !== "diagram") ok = false;
      return;
    }
    if (i !== last) ok = false;
    else if (name === "blockquote") return;
    else if (!LIST_TYPES.has(name) || name === "taskList") ok = false;
    else {
      const firstPara = c.firstChild?.firstChild;
      if (!firstPara || firstPara.type.name !== "paragraph" || firstPara.childCount === 0) ok = false;
      if (name === "orderedList" && Number(c.attrs.start ?? 1) !== 1) ok = false;
    }
  });
  return ok;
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

function runLength(items: Item[], i: number, mark: Mark): number {
  let j = i;
  while (j < items.length && mark.isInSet(items[j].marks)) j++;
  return j - i;
}

function runText(items: Item[], i: number, mark: Mark): string {
  let s = "";
  for (let j = i; j < items.length && mark.isInSet(items[j].marks); j++) {
    if (items[j].kind !== "text") return "\u0000";
    s += items[j].text;
  }
  return s;
}

/** Keeps each bold, italic and strike delimiter pair in Markdown form when CommonMark will see
 *  it as an opener and a closer; otherwise writes the pair as HTML tags. */
function resolveDelims(parts: string[], delims: Delim[]): void {
  if (!delims.length) return;
  const delimAt = new Map<number, Delim>();
  for (const d of delims) {
    delimAt.set(d.open, d);
    delimAt.set(d.close, d);
  }
  const charOf = (s: string, last: boolean) => (last ? s[s.length - 1] : s[0]);
  const neighbour = (idx: number, dir: -1 | 1): string | null => {
    const own = parts[idx][0];
    for (let j = idx + dir; j >= 0 && j < parts.length; j += dir) {
      const p = parts[j];
      if (!p) continue;
      if (delimAt.has(j) && p[0] === own) continue; // part of the same delimiter run
      return charOf(p, dir === -1);
    }
    return null;
  };
  for (const d of delims) {
    if (d.close < 0) continue;
    const ob = neighbour(d.open, -1);
    const oa = neighbour(d.open, 1);
    const cb = neighbour(d.close, -1);
    const ca = neighbour(d.close, 1);
    const opens = !isSpace(oa) && (!isPunct(oa) || isSpace(ob) || isPunct(ob));
    const closes = !isSpace(cb) && (!isPunct(cb) || isSpace(ca) || isPunct(ca));
    if (!opens || !closes) {
      parts[d.open] = DELIMS[d.name].open;
      parts[d.close] = DELIMS[d.name].close;
    }
  }
}

let sharedSchema: Schema | null = null;

/** Document (a ProseMirror node) -> body text, trailing newlines removed. */
export function writeBody(doc: PMNode, opts: WriteOptions = {}): string {
  if (!sharedSchema) sharedSchema = bodySchema();
  return new Writer(doc.type.schema ?? sharedSchema, opts).document(doc);
}
