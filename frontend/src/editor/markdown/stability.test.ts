// Seeded mixes of Markdown lines from outside the dialect: what is read, written and read
// again gives the same document.
import { expect, test, vi } from "vitest";
import { bodyToDoc, bodyToNode, docToBody } from "./index";
import { madeUp } from "./test/structure";
const LINES = ["# h", "a *b* c", "- x", "  - y", "1. n", "3) m", "> q", ">", "", "", "```", "code", "~~~", "    indented", "| a | b |", "|---|---|", "| 1 | 2 |",
  "<div>", "</div>", "<p>p</p>", "text **bold**", "***", "---", "===", "  two spaces", "- [ ] t", "- [x]", "[l](quillnest://x)", "![i](a.png \"10|5\")",
  "<u>u</u> <b>b</b>", "a\\", "foo  ", "\tTab", "&amp; &copy; &#32;", "<span style=\"color: red\">r</span>", "1. ```", "   code in list", "- > quote in list",
  "\u2003em", "\u00a0 nb", "<!-- c -->", "<br>", "x<br>y", "`` ` ``", "*a **b** c*", "_u_", "__s__", "~~d~~", "<p></p>", "Setext", "---"];
function rng(seed: number) { let s = seed >>> 0; return () => { s = (s * 1664525 + 1013904223) >>> 0; return s / 4294967296; }; }
test("outside markdown reads stably", () => {
  const fails: string[] = [];
  for (let seed = 1; seed <= 1500; seed++) {
    const r = rng(seed);
    const n = 1 + Math.floor(r() * 8);
    const lines: string[] = [];
    for (let i = 0; i < n; i++) lines.push(LINES[Math.floor(r() * LINES.length)]);
    const src = lines.join("\n");
    const d1 = bodyToDoc(src);
    const w1 = docToBody(d1);
    const d2 = bodyToDoc(w1);
    if (JSON.stringify(d1) !== JSON.stringify(d2)) fails.push(`SRC ${JSON.stringify(src)}\nW1 ${JSON.stringify(w1)}\nD1 ${JSON.stringify(d1)}\nD2 ${JSON.stringify(d2)}`);
  }
  expect(fails.length + "\n" + fails.slice(0, 8).join("\n\n")).toBe("0\n");
}, 120000);
test("what is written of outside markdown holds no table, list or heading the document lacks", () => {
  const fails: string[] = [];
  for (let seed = 1; seed <= 1500; seed++) {
    const r = rng(seed);
    const n = 1 + Math.floor(r() * 8);
    const lines: string[] = [];
    for (let i = 0; i < n; i++) lines.push(LINES[Math.floor(r() * LINES.length)]);
    const d1 = bodyToDoc(lines.join("\n"));
    const w1 = docToBody(d1);
    const extra = madeUp(d1, w1);
    if (extra.length) fails.push(`SRC ${JSON.stringify(lines.join("\n"))}\nW1 ${JSON.stringify(w1)}\n${extra.join("; ")}`);
  }
  expect(fails.length + "\n" + fails.slice(0, 8).join("\n\n")).toBe("0\n");
}, 120000);

// Lines of HTML as other programs leave it: cut apart by blank lines, never closed, nested
// where it cannot be.
const HTML_LINES = ["<table>", "<tr>", "<td>", "</td>", "</tr>", "</table>", "<th>x</th>", "<ul>", "<li>", "</li>", "</ul>", "<div", "<div>", "</div>",
  "<!--", "-->", "<script>", "</script>", "<pre>", "</pre>", "<p>", "</p>", "<span>", "<u>", "</u>", "<br>", "<blockquote>", "<h2>", "<a href=\"x y\">",
  "<table><tr><td>- a</td></tr></table>", "<div data-shape=\"pill\">", "<ul data-type=\"taskList\"><li data-type=\"taskItem\">", "text", "*em*", "", "", "> q", "- item", "| a |", "|---|"];
test("cut-off HTML reads as Markdown, keeps a valid document and reads back the same", () => {
  const error = vi.spyOn(console, "error").mockImplementation(() => {});
  const fails: string[] = [];
  try {
    for (let seed = 1; seed <= 1500; seed++) {
      const r = rng(seed);
      const n = 1 + Math.floor(r() * 8);
      const lines: string[] = [];
      for (let i = 0; i < n; i++) lines.push(HTML_LINES[Math.floor(r() * HTML_LINES.length)]);
      const src = lines.join("\n");
      error.mockClear();
      const d1 = bodyToNode(src);
      const w1 = docToBody(d1);
      const d2 = bodyToNode(w1);
      if (error.mock.calls.length) fails.push(`SRC ${JSON.stringify(src)}: read as plain text`);
      else if (!d1.eq(d2)) fails.push(`SRC ${JSON.stringify(src)}\nW1 ${JSON.stringify(w1)}\nD1 ${JSON.stringify(d1.toJSON())}\nD2 ${JSON.stringify(d2.toJSON())}`);
    }
  } finally {
    error.mockRestore();
  }
  expect(fails.length + "\n" + fails.slice(0, 8).join("\n\n")).toBe("0\n");
}, 120000);
