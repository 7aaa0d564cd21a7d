// Seeded property test: generated documents with awkward text, written and read back, give
// the same document; and writing what was read gives the same text again.
import { describe, expect, test } from "vitest";
import type { JSONContent } from "@tiptap/core";
import { bodyToDoc, docToBody } from "./index";
import { canon } from "./test/build";
import { madeUp } from "./test/structure";

function rng(seed: number) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let x = s;
    x = Math.imul(x ^ (x >>> 15), x | 1);
    x ^= x + Math.imul(x ^ (x >>> 7), x | 61);
    return ((x ^ (x >>> 14)) >>> 0) / 4294967296;
  };
}

const PIECES = [
  "a", "b", "word", "x_y", "_", "*", "**", "#", "# ", "<", ">", "&", "&amp;", "&copy;", "===", "1.", "2.5", "3) ", "-", "- ",
  "+ ", "~", "~~", "`", "``", "[", "]", "![", "\\", "|", "!", ":", "(", ")", '"', "'", " ", "  ", "\t", "é", "ß", "1", "10.",
];
const MARKS = ["bold", "italic", "strike", "code", "underline", "highlight", "textStyle", "redaction", "link"];
const DELIM = new Set(["bold", "italic", "strike"]);

class Gen {
  constructor(private r: () => number) {}
  int(n: number) {
    return Math.floor(this.r() * n);
  }
  pick<T>(a: readonly T[]): T {
    return a[this.int(a.length)];
  }
  chance(p: number) {
    return this.r() < p;
  }

  text(): string {
    let s = "";
    const n = 1 + this.int(5);
    for (let i = 0; i < n; i++) s += this.pick(PIECES);
    return s;
  }

  marks(): JSONContent["marks"] {
    const out: NonNullable<JSONContent["marks"]> = [];
    if (!this.chance(0.5)) return out;
    const n = 1 + this.int(2);
    for (let i = 0; i < n; i++) {
      const m = this.pick(MARKS);
      if (out.some((o) => o.type === m)) continue;
      if (m === "link") out.push({ type: "link", attrs: { href: this.pick(["https://a.example/p", "quillnest://1f2e", "notes/x"]) } });
      else if (m === "highlight") out.push({ type: m, attrs: { color: this.pick([null, "#fef08a"]) } });
      else if (m === "textStyle") out.push({ type: m, attrs: { color: "#dc2626" } });
      else out.push({ type: m });
    }
    return out;
  }

  /** Inline content; a line break at the end of a text block shows nothing and is not generated. */
  inline(opts: { breaks: boolean; nonEmpty?: boolean }): JSONContent[] {
    const out: JSONContent[] = [];
    const n = (opts.nonEmpty ? 1 : this.int(2)) + this.int(4);
    for (let i = 0; i < n; i++) {
      const last = out.length > 0;
      if (opts.breaks && (last || this.chance(0.3)) && this.chance(0.12)) {
        out.push({ type: "hardBreak" });
        continue;
      }
      if (this.chance(0.07)) {
        out.push({ type: "variable", attrs: { name: this.pick(["name", "a*b", "x y"]) } });
        continue;
      }
      let marks = this.marks()!;
      // inline code excludes every other mark in the editor
      if (marks.some((m) => m.type === "code")) marks = [{ type: "code" }];
      let text = this.text();
      // whitespace at the edge of a bold, italic or strike run is written outside it
      if (marks.some((m) => DELIM.has(m.type))) text = text.trim();
      if (marks.some((m) => m.type === "code") && /^\s*$/.test(text)) continue;
      if (!text) continue;
      out.push({ type: "text", text, ...(marks.length ? { marks } : {}) });
    }
    while (out.length && out[out.length - 1].type === "hardBreak") out.pop();
    if (opts.nonEmpty && !out.length) out.push({ type: "text", text: "z" });
    return out;
  }

  para(breaks: boolean, nonEmpty = true): JSONContent {
    return { type: "paragraph", content: this.inline({ breaks, nonEmpty }) };
  }

  list(depth: number): JSONContent {
    const kind = this.pick(["bulletList", "orderedList", "taskList"]);
    const tight = kind !== "taskList" && this.chance(0.5);
    const items: JSONContent[] = [];
    const n = tight ? 1 + this.int(3) : 2 + this.int(2);
    for (let i = 0; i < n; i++) {
      const content: JSONContent[] = [this.para(true)];
      if (tight) {
        if (depth < 2 && this.chance(0.3)) {
          const sub = this.list(depth + 1);
          if (sub.type === "bulletList" || (sub.type === "orderedList" && sub.attrs!.start === 1)) {
            sub.attrs!.tight = true;
            sub.content = sub.content!.slice(0, 1).map((it) => ({ ...it, content: [it.content![0]] }));
            content.push(sub);
          }
        }
      } else {
        if (this.chance(0.3)) content.push(this.para(true));
        if (this.chance(0.2)) content.push(this.code());
        if (this.chance(0.1)) content.push(this.table());
        if (this.chance(0.1)) content.push(this.pick([this.shape(), { type: "media", attrs: { kind: "video", src: "assets/v.mp4" } }]));
        if (depth < 2 && this.chance(0.2)) content.push(this.list(depth + 1));
      }
      items.push(
        kind === "taskList"
          ? { type: "taskItem", attrs: { checked: this.chance(0.5) }, content }
          : { type: "listItem", content },
      );
    }
    if (kind === "orderedList") return { type: kind, attrs: { start: this.pick([1, 1, 3, 9, 99]), tight }, content: items };
    if (kind === "bulletList") return { type: kind, attrs: { tight }, content: items };
    return { type: kind, content: items };
  }

  code(): JSONContent {
    const lines: string[] = [];
    const n = this.int(4);
    for (let i = 0; i < n; i++) lines.push(this.pick(["x = 1", "", "```", "  ````js", "\tindented", "<b>&amp;</b>", "~~~", "# c"]));
    const text = lines.join("\n");
    return { type: "codeBlock", attrs: { language: this.pick([null, "js", "python"]) }, ...(text ? { content: [{ type: "text", text }] } : {}) };
  }

  table(): JSONContent {
    const cols = 1 + this.int(3);
    const rows = 1 + this.int(3);
    const cellContent = () => {
      const inl = this.inline({ breaks: true, nonEmpty: false });
      const blank = inl.every((c) => c.type === "text" && !c.text!.trim()) ;
      return [{ type: "paragraph", content: blank ? [] : inl }];
    };
    return {
      type: "table",
      content: Array.from({ length: rows }, (_, r) => ({
        type: "tableRow",
        content: Array.from({ length: cols }, () => ({ type: r === 0 ? "tableHeader" : "tableCell", content: cellContent() })),
      })),
    };
  }

  shape(): JSONContent {
    const dx = this.chance(0.3) ? this.int(40) - 20 : 0;
    return { type: "shape", attrs: { variant: this.pick(["rectangle", "pill", "circle"]), dx, dy: dx ? 5 : 0 }, content: [this.para(false), ...(this.chance(0.3) ? [this.para(false)] : [])] };
  }

  block(): JSONContent {
    switch (this.int(14)) {
      case 0:
      case 1:
      case 2:
      case 3:
        return { type: "paragraph", attrs: { indent: this.chance(0.2) ? 1 + this.int(8) : 0 }, content: this.inline({ breaks: false, nonEmpty: true }) };
      case 4:
        return { type: "paragraph" };
      case 5:
        return { type: "heading", attrs: { level: 1 + this.int(6) }, content: this.inline({ breaks: true }) };
      case 6:
        return { type: "blockquote", content: [this.para(true), ...(this.chance(0.3) ? [this.pick([this.list(1), this.table(), this.shape(), this.code()])] : [])] };
      case 7:
      case 8:
        return this.list(0);
      case 9:
        return this.code();
      case 10:
        return this.table();
      case 11: {
        const dx = this.chance(0.3) ? this.int(50) - 25 : 0;
        return {
          type: "image",
          attrs: {
            src: this.pick(["assets/a.png", "assets/sig-1.png", "https://img.example/x(1).png"]),
            alt: this.chance(0.5) ? this.text().trim() || null : null,
            width: this.chance(0.5) ? 40 + this.int(900) : null,
            rotate: this.chance(0.3) ? this.pick([90, 180, -45]) : 0,
            dx,
            dy: dx ? this.int(30) : 0,
            refW: dx ? this.pick([0, 640]) : 0,
          },
        };
      }
      case 12:
        return this.shape();
      default:
        return this.pick([{ type: "horizontalRule" }, { type: "media", attrs: { kind: "audio", src: "assets/a.mp3" } }]);
    }
  }

  doc(): JSONContent {
    const n = 1 + this.int(8);
    const content: JSONContent[] = [];
    for (let i = 0; i < n; i++) content.push(this.block());
    content.push({ type: "paragraph" });
    return { type: "doc", content };
  }
}

describe("generated documents", () => {
  test("writing then reading gives back the same document", () => {
    const failures: string[] = [];
    for (let seed = 1; seed <= 400; seed++) {
      const json = canon(new Gen(rng(seed)).doc());
      const text = docToBody(json);
      const back = bodyToDoc(text);
      if (JSON.stringify(back) !== JSON.stringify(json)) {
        const a = json.content!;
        const b = back.content!;
        let i = 0;
        while (i < a.length && JSON.stringify(a[i]) === JSON.stringify(b[i])) i++;
        const alone = docToBody({ type: "doc", content: [a[i] ?? { type: "paragraph" }] });
        failures.push(`seed ${seed} block ${i}\n${alone}\n--- expected\n${JSON.stringify(a[i])}\n--- got\n${JSON.stringify(b[i])}`);
        continue;
      }
      const again = docToBody(back);
      if (again !== text) failures.push(`seed ${seed} (text changed)\n${text}\n---\n${again}`);
    }
    expect(failures.slice(0, Number(process.env.SHOW ?? 3)).join("\n\n=====\n\n")).toBe("");
  }, 120_000);

  test("markdown-it finds no table, list or heading in the written text that the document lacks", () => {
    const failures: string[] = [];
    for (let seed = 1; seed <= 400; seed++) {
      const json = canon(new Gen(rng(seed)).doc());
      const text = docToBody(json);
      const extra = madeUp(json, text);
      if (extra.length) failures.push(`seed ${seed}: ${extra.join("; ")}\n${text}`);
    }
    expect(failures.slice(0, 3).join("\n\n=====\n\n")).toBe("");
  }, 120_000);
});
