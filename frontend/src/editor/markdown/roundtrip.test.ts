import { describe, expect, test, vi } from "vitest";
import type { JSONContent } from "@tiptap/core";
import { bodyToDoc, docToBody, docToPlainText, parseInline, parseInlineSlice } from "./index";
import {
  br, canon, cell, chart, code, diagram, doc, h, hr, img, li, link, media, ol, p, pi, quote, row, shape, t, table, task, tasks, ul, v,
} from "./test/build";
import { madeUp } from "./test/structure";
import { markdownIt } from "./parse";

// Each case: a document, the text it is written as, and (by default) the same document read back.
const cases: [string, JSONContent, string][] = [
  ["empty page", doc(), ""],
  ["one line", doc(p(t("A"))), "A"],
  ["lines typed with Enter", doc(p(t("A")), p(t("B")), p(t("C"))), "A\nB\nC"],
  ["a blank line between lines", doc(p(t("A")), p(), p(t("B"))), "A\n\nB"],
  ["two blank lines", doc(p(t("A")), p(), p(), p(t("B"))), "A\n\n<p></p>\n\nB"],
  ["empty lines at the end", doc(p(t("A")), p()), "A\n\n<p></p>"],
  ["empty lines at the start", doc(p(), p(t("A"))), "<p></p>\n\nA"],
  ["heading, blank, line", doc(h(1, t("T")), p(), p(t("A"))), "# T\n\n<p></p>\n\nA"],
  ["indent", doc(pi(2, t("x")), p(t("y"))), "&emsp;&emsp;x\ny"],
  ["edge blanks", doc(p(t("  a b ")), p(t("\tc"))), "&#32; a b&#32;\n&#9;c"],
  ["blank-only line", doc(p(t("   "))), "&#32; &#32;"],
  ["equals line", doc(p(t("===")), p(t("=  "))), "\\===\n\\= &#32;"],
  ["less and greater", doc(p(t("a <b> & c"))), "a &lt;b&gt; & c"],
  ["entity-like text", doc(p(t("&copy; &#32;"))), "&amp;copy; &amp;#32;"],
  ["inline punctuation", doc(p(t("a*b_c d_ `x` [y] ~z~ \\"))), "a\\*b_c d\\_ \\`x\\` \\[y\\] \\~z\\~ \\\\"],
  ["block starts", doc(p(t("# a")), p(t("- b")), p(t("+ c")), p(t("1. d")), p(t("2) e")), p(t("> f")), p(t("######"))),
    "\\# a\n\\- b\n\\+ c\n1\\. d\n2\\) e\n&gt; f\n\\######"],
  ["table-like lines", doc(p(t("a | b")), p(t("|---|---|"))), "a | b\n\\|---|---|"],
  ["marks", doc(p(t("a "), t("b", "bold"), t(" "), t("i", "italic"), t(" "), t("s", "strike"), t(" "), t("c", "code"))),
    "a **b** *i* ~~s~~ `c`"],
  ["whitespace moved out of marks", doc(p(t("a"), t(" b ", "bold"), t("c"))), "a **b** c"],
  ["intraword emphasis next to punctuation", doc(p(t("a"), t(".b", "bold"), t("c"))), "a<strong>.b</strong>c"],
  ["bold and italic", doc(p(t("x", "bold", "italic"), t("y", "bold"))), "***x*y**"],
  ["code with backquotes", doc(p(t("a`b", "code"), t(" "), t(" x ", "code"))), "`` a`b `` `  x  `"],
  ["html marks", doc(p(t("u", "underline"), t("h", { type: "highlight", attrs: { color: "#fef08a" } }), t("m", "highlight"),
    t("c", { type: "textStyle", attrs: { color: "#dc2626" } }), t("r", "redaction"))),
    '<u>u</u><mark data-color="#fef08a" style="background-color: #fef08a; color: inherit">h</mark><mark>m</mark>' +
    '<span style="color: #dc2626">c</span><span data-redacted="" class="redacted">r</span>'],
  ["page link", doc(p(t("Other page", link("quillnest://0b1c")))), "[Other page](quillnest://0b1c)"],
  ["autolink", doc(p(t("https://a.example/x", link("https://a.example/x")))), "<https://a.example/x>"],
  ["link href escapes", doc(p(t("x", link("https://a.example/(p)")))), "[x](https://a.example/\\(p\\))"],
  ["! before a link", doc(p(t("!"), t("x", link("https://a.example")))), "\\![x](https://a.example)"],
  ["variable", doc(p(t("Dear "), v("name"))), 'Dear <span data-variable="name" class="variable-chip">name</span>'],
  ["heading with a break", doc(h(2, t("a"), br(), t("b"))), "## a<br>b"],
  ["heading ending in hashes", doc(h(1, t("C #"))), "# C \\#"],
  ["quote", doc(quote(p(t("a")), p(t("b")))), "> a\n>\n> b"],
  ["tight list", doc(ul(true, li(p(t("a"))), li(p(t("b")), ul(true, li(p(t("c"))))))), "- a\n- b\n  - c"],
  ["loose list", doc(ul(false, li(p(t("a")), p(t("a2"))), li(p(t("b"))))), "- a\n\n  a2\n\n- b"],
  ["break in a list item", doc(ul(true, li(p(t("a"), br(), t("b"))))), "- a\n  b"],
  ["empty paragraph inside a quote", doc(quote(p(t("a")), p(), p(t("b")))), "> a\n>\n> <p></p>\n>\n> b"],
  ["list item opening with an empty line", doc(ul(true, li(p(), quote(p(t("q")))))), "-\n  > q"],
  ["breaks in a row inside a list item", doc(ul(true, li(p(br(), t("a"), br(), br(), t("b"))))), "- \\\n  a\n  \\\n  b"],
  ["ordered list alignment", doc(ol(9, true, li(p(t("a"))), li(p(t("b"))))), " 9. a\n10. b"],
  ["adjacent ordered lists", doc(ol(1, true, li(p(t("a")))), ol(1, true, li(p(t("b")))), ol(1, true, li(p(t("c"))))),
    "1. a\n\n1) b\n\n1. c"],
  ["adjacent bullet lists", doc(ul(true, li(p(t("a")))), ul(true, li(p(t("b"))))), "- a\n\n* b"],
  ["task list", doc(tasks(task(false, p(t("todo"))), task(true, p(t("done"))))), "- [ ] todo\n\n- [x] done"],
  ["empty task", doc(tasks(task(false, p()), task(true, p(t("x"))))), "- [ ]\n\n- [x] x"],
  ["code block", doc(code("let a = 1;\n\nlet b;", "js")), "```js\nlet a = 1;\n\nlet b;\n```"],
  ["code block with a fence inside", doc(code("a\n```\nb\n  ````x")), "`````\na\n```\nb\n  ````x\n`````"],
  ["code block ending in a newline", doc(code("a\n")), "```\na\n\n```"],
  ["empty code block", doc(code("")), "```\n```"],
  ["rule", doc(p(t("a")), hr()), "a\n\n---"],
  ["image width", doc(img("assets/a.png", { width: 320 })), '![](assets/a.png "320")'],
  ["image rotation", doc(img("assets/a.png", { rotate: 90 })), '![](assets/a.png "|90")'],
  ["image offset", doc(img("assets/sig.png", { width: 300, dx: 12, dy: -4, refW: 640, alt: "sig [1]" })),
    '![sig \\[1\\]](assets/sig.png "300|0|12|-4|640")'],
  ["image between lines", doc(p(t("a")), img("assets/a(1).png"), p(t("b"))), "a\n\n![](assets/a\\(1\\).png)\n\nb"],
  ["pipe table", doc(table(row(cell(true, p(t("a"))), cell(true, p(t("b")))), row(cell(false, p(t("1"))), cell(false, p())))),
    "| a | b |\n| --- | --- |\n| 1 |  |"],
  ["pipe in a cell", doc(table(row(cell(true, p(t("a|b"))), cell(true, p(t("x|y", "code")))), row(cell(false, p(t("\\|"))), cell(false, p(v("n")))))),
    '| a\\|b | `x\\|y` |\n| --- | --- |\n| \\\\\\| | <span data-variable="n" class="variable-chip">n</span> |'],
  ["break in a cell", doc(table(row(cell(true, p(t("a"), br(), t("b")))), row(cell(false, p(t("c")))))), "| a<br>b |\n| --- |\n| c |"],
  ["diagram", doc(diagram({ v: 2, width: 600, height: 420, grid: true,
    nodes: [{ id: "a", kind: "rect", x: 1, y: 2, w: 120, h: 60, text: "A", color: "default" }, { id: "e", kind: "entity", x: 5, y: 5, w: 180, h: 56, text: "E", color: "blue", fields: [{ name: "id", type: "int", key: "PK" }] }],
    edges: [{ id: "e1", from: "a", to: "e", start: "none", end: "arrow", route: "straight", dashed: false, label: "" }] })),
    '```diagram\n{"v":2,"width":600,"height":420,"grid":true,"nodes":[\n{"id":"a","kind":"rect","x":1,"y":2,"w":120,"h":60,"text":"A","color":"default"},\n' +
    '{"id":"e","kind":"entity","x":5,"y":5,"w":180,"text":"E","color":"blue","fields":[{"name":"id","type":"int","key":"PK"}]}\n' +
    '],"edges":[\n{"id":"e1","from":"a","to":"e","start":"none","end":"arrow","route":"straight","dashed":false,"label":""}\n]}\n```'],
  ["diagram with an offset and no grid", doc(diagram({ v: 2, width: 800, height: 300, x: 150, grid: false, nodes: [], edges: [] })),
    '```diagram\n{"v":2,"width":800,"height":300,"x":150,"grid":false,"nodes":[\n],"edges":[\n]}\n```'],
  ["media", doc(media("audio", "assets/a.mp3")), '<div data-media="audio" data-src="assets/a.mp3" class="media-node-html">\n</div>'],
  ["chart", doc(chart({ kind: "pie", title: "T", source: 1, data: { labels: ["a"], series: [{ name: "s", values: [1] }] } })),
    '<div data-chart="pie" data-title="T" data-source="1" data-values="{&quot;labels&quot;:[&quot;a&quot;],&quot;series&quot;:[{&quot;name&quot;:&quot;s&quot;,&quot;values&quot;:[1]}]}" class="chart-node-html">\n</div>'],
  ["shape", doc(shape("pill", p(t("a ", "bold"), t("b")), p(t("c")))), '<div data-shape="pill" class="shape-node shape-pill">\n<p><strong>a </strong>b</p><p>c</p>\n</div>'],
];

describe("document -> text -> document", () => {
  test.each(cases)("%s", (_name, json, text) => {
    const written = docToBody(json);
    expect(written).toBe(text);
    const read = bodyToDoc(written);
    const expected = canon(json);
    // whitespace moved outside marks is the one change writing makes on purpose
    if (_name === "whitespace moved out of marks") {
      expect(docToBody(read)).toBe(text);
    } else {
      expect(read).toEqual(expected);
    }
    expect(docToBody(read)).toBe(text);
  });
});

describe("reading", () => {
  const read: [string, string, JSONContent][] = [
    ["nine em spaces read as 8", "\u2003".repeat(9) + "x", doc(pi(8, t("x")))],
    ["no-break-space and zero-width units", "\u00a0 \u00a0  a\u00a0 b", doc(pi(2, t("a\tb")))],
    ["data: images are dropped", "![x](data:image/png;base64,AAAA)\n\nA", doc(p(t("A")))],
    ["unknown link schemes drop the link", "[x](ssh://host) <a href=\"vbscript:x\">y</a>", doc(p(t("x y")))],
    ["link titles are dropped", '[x](https://a.example "t")', doc(p(t("x", link("https://a.example"))))],
    ["other image titles are dropped", '![](assets/a.png "hello")\n<img src="assets/b.png" style="width: 210px; transform: rotate(45deg)" title="12">',
      doc(img("assets/a.png"), img("assets/b.png", { width: 210, rotate: 45 }))],
    ["bare links", "see www.example.com", doc(p(t("see "), t("www.example.com", link("http://www.example.com"))))],
    ["task items strip leading blanks", "- [x]   a\n- b", doc(tasks(task(true, p(t("a"))), task(false, p(t("b")))))],
    ["task list as HTML with a heading",
      '<ul data-type="taskList">\n<li data-type="taskItem" data-checked="true"><label><input type="checkbox" checked></label><div><h2>H</h2><p>x</p></div></li>\n</ul>',
      doc(tasks(task(true, h(2, t("H")), p(t("x")))))],
    ["damaged diagram", "```diagram\n{nope\n```", doc(diagram({ v: 2, width: 600, height: 420, grid: true, nodes: [], edges: [] }))],
    ["diagram normalisation", '```diagram\n{"width":10,"height":5,"x":3000.4,"grid":false,"nodes":[{"id":"a","kind":"blob","w":2,"rot":-90,"style":{"fill":"red","stroke":"#abc","strokeWidth":40}},{"kind":"rect"},{"id":"b","kind":"entity","fields":[]}],"edges":[{"from":"a","to":"b","start":"bogus","startText":"  a very long label "},{"from":"a","to":"zz"}]}\n```',
      doc(diagram({ v: 2, width: 200, height: 120, grid: false, x: 2000,
        nodes: [{ id: "a", kind: "rect", x: 20, y: 20, w: 10, h: 60, text: "", color: "default", style: { stroke: "#abc", strokeWidth: 12 }, rot: 270 },
          { id: "b", kind: "entity", x: 20, y: 20, w: 180, h: 56, text: "", color: "default", fields: [] }],
        edges: [{ id: "X", from: "a", to: "b", start: "none", end: "arrow", route: "straight", dashed: false, label: "", startText: "a very long " }] }))],
    ["chart defaults", '<div data-chart="weird" data-values="{&quot;labels&quot;:[1],&quot;series&quot;:[{&quot;values&quot;:[&quot;x&quot;,2]},{&quot;name&quot;:&quot;n&quot;}]}"></div>',
      doc(chart({ kind: "bar", title: "", source: null, data: { labels: ["1"], series: [{ name: "Series 1", values: [0, 2] }] } }))],
    ["chart without data", '<div data-chart="line"></div>',
      doc(chart({ kind: "line", title: "", source: null, data: { labels: ["Q1", "Q2", "Q3", "Q4"], series: [{ name: "Series 1", values: [4, 7, 5, 9] }, { name: "Series 2", values: [2, 5, 8, 6] }] } }))],
    ["media and shape defaults", '<div data-media="x" data-src="assets/v.mp4"></div>\n\n<div data-shape="blob" data-dx="3.6"><p>a</p></div>',
      doc(media("video", "assets/v.mp4"), { type: "shape", attrs: { variant: "rectangle", dx: 4, dy: 0 }, content: [p(t("a"))] })],
    ["empty variable name", '<span data-variable="" class="variable-chip"></span>', doc(p(v("variable")))],
    ["pictures inside a line are lifted out", "a ![](assets/x.png) b", doc(p(t("a ")), img("assets/x.png"), p(t(" b")))],
  ];
  test.each(read)("%s", (_name, text, json) => {
    const got = bodyToDoc(text);
    if (_name === "diagram normalisation") {
      const edge = (got.content![0].attrs!.data as { edges: { id: string }[] }).edges[0];
      expect(edge.id).toMatch(/^[0-9a-z]{7}$/);
      edge.id = "X";
    }
    expect(got).toEqual(canon(json));
  });

  test("a table cell holding a picture makes the table HTML and keeps the picture", () => {
    const json = doc(table(row(cell(true, p(t("a"))), cell(true, img("assets/p.png"))), row(cell(false, p(t("1"))), cell(false, p(t("2"))))));
    const text = docToBody(json);
    expect(text.startsWith("<table")).toBe(true);
    expect(text).toContain('src="assets/p.png"');
    expect(bodyToDoc(text)).toEqual(canon(json));
  });

  test("a pipe in a link or variable of a cell does not end the cell", () => {
    const json = doc(table(row(cell(true, p(t("x", link("https://a.example/a|b")))), cell(true, p(t("https://b.example/|", link("https://b.example/|")))), cell(true, p(v("a|b"))))));
    const text = docToBody(json);
    expect(text).toBe('| [x](https://a.example/a\\|b) | <https://b.example/\\|> | <span data-variable="a&#124;b" class="variable-chip">a\\|b</span> |\n| --- | --- | --- |');
    // markdown-it stores the pipe of an address percent-encoded
    const back = JSON.stringify(bodyToDoc(text)).replace(/%7C/g, "|");
    expect(JSON.parse(back)).toEqual(canon(json));
  });

  test("merged cells make the table HTML", () => {
    const merged: JSONContent = { type: "tableHeader", attrs: { colspan: 2, colwidth: [100, 120] }, content: [p(t("ab"))] };
    const json = doc(table(row(merged), row(cell(false, p(t("1"))), cell(false, code("2\n\n3")))));
    const text = docToBody(json);
    expect(text).toMatch(/^<table[^\n]*>\n<colgroup>.*<\/tbody>\n<\/table>$/s);
    expect(bodyToDoc(text)).toEqual(canon(json));
  });

  test("a task list whose item starts with a heading is written as HTML and reads back", () => {
    const json = doc(tasks(task(true, h(2, t("Head")), p(t("body"))), task(false, p(t("x")))), p(t("after")));
    const text = docToBody(json);
    expect(text).toMatch(/^<ul data-type="taskList">\n<li data-checked="true" data-type="taskItem">/);
    expect(bodyToDoc(text)).toEqual(canon(json));
  });
});

describe("clipboard text", () => {
  test.each([
    ["paragraph lines with indents", doc(pi(1, t("a", "underline")), p(), p(t("b*", "bold"))), "\ta\n\n**b***"],
    ["links and code", doc(p(t("https://x.example", link("https://x.example")), t(" "), t("a@b.example", link("mailto:a@b.example")), t(" "), t("t", link("https://y.example")), t(" "), t("c`", "code"))),
      "https://x.example a@b.example [t](https://y.example) c`"],
    ["blocks", doc(quote(p(t("q"))), code("x < y"), shape("circle", p(t("s")))), "q\n\nx < y\n\ns"],
  ] as [string, JSONContent, string][])("%s", (_name, json, text) => {
    expect(docToPlainText(json)).toBe(text);
  });

  test("an inline selection", () => {
    expect(docToPlainText([t("a <b>", "italic")])).toBe("*a <b>*");
  });
});

describe("pasted text in inline mode", () => {
  test("a lone line is unwrapped and keeps its surrounding blanks", () => {
    expect(parseInline("  **x** ")).toEqual([t("  "), t("x", "bold"), t(" ")]);
  });
  test("more lines: the first is unwrapped, the rest stay blocks", () => {
    expect(parseInline("a\n\n# b")).toEqual([t("a"), canon(h(1, t("b")))]);
  });
  test("a copied line with its line end pastes as text only", () => {
    expect(parseInline("foo\n")).toEqual([t("foo")]);
    expect(parseInline("   ")).toEqual([t("   ")]);
  });
  test("as a slice: an open first paragraph joins the text at the cursor", () => {
    const one = parseInlineSlice("**x**");
    expect([one.openStart, one.openEnd, one.content.childCount]).toEqual([1, 1, 1]);
    const more = parseInlineSlice("a\n\n- b");
    expect([more.openStart, more.openEnd, more.content.child(1).type.name]).toEqual([1, 0, "bulletList"]);
  });
  test("text starting with two newlines keeps its paragraph", () => {
    expect(parseInline("\n\nx  ")).toEqual([canon(p(t("x"), t("  ")))]);
  });
});

describe("bodies written by other programs", () => {
  // Each case: a body, the document it reads as; writing that document reads back the same.
  const foreign: [string, string, JSONContent][] = [
    ["a table whose rows are cut apart by blank lines keeps its text", "<table>\n\n<tr>\n\n<td>\nHi\n</td>\n\n</tr>\n\n</table>", doc(p(), p(t("Hi")), p())],
    ["a tag never finished is kept as text", '<div id="x"\n*hi*', doc(p(t('<div id="x"')), p(t("*hi*")))],
    ["a comment never closed keeps what follows it", "<!-- draft\n\n# Notes\n- a", doc(p(t("<!-- draft")), p(), p(t("# Notes")), p(t("- a")))],
    ["a script without its end tag keeps what follows it", "<script>\nvar a;\n\n# Notes", doc(p(t("<script>")), p(t("var a;")), p(), p(t("# Notes")))],
    ["a whole script is never part of a page", "<script>var a;</script>\n\nA", doc(p(t("A")))],
    ["inline code inside a link keeps the link", "[a `b`](https://x.example) `c`", doc(p(t("a b", link("https://x.example")), t(" "), t("c", "code")))],
    ["a line break at the end of HTML text shows nothing", "> <div>\n> foo<br>", doc(quote(p(br(), t("foo"))))],
    ["white space at the edge of emphasis is read outside it", "*a `*`* <strong> b <em>c </em></strong>d",
      doc(p(t("a", "italic"), t(" "), t("*", "code"), t("  "), t("b ", "bold"), t("c", "bold", "italic"), t(" d")))],
    ["a character reference for a line end stays in its line", "a&#10;&#10;b", doc(p(t("a\n\nb")))],
    ["an a element's address in the form of a Markdown link's", '<a href="`">x</a> <a href="a&amp;amp;b">y</a>', doc(p(t("x", link("%60")), t(" "), t("y", link("a&amp;b"))))],
    ["a list item starting with a rule or heading stays in a tight list", "- Foo\n- * * *\n- # Bar\n  baz",
      doc(ul(true, li(p(t("Foo"))), li(p(), hr()), li(p(), h(1, t("Bar")), p(t("baz")))))],
    ["a quote and a code fence in a tight list item", "- a\n  > b\n  ```\n  c\n  ```\n- d", doc(ul(true, li(p(t("a")), quote(p(t("b"))), code("c")), li(p(t("d")))))],
  ];
  test.each(foreign)("%s", (_name, text, json) => {
    const read = bodyToDoc(text);
    expect(read).toEqual(canon(json));
    const written = docToBody(read);
    expect(bodyToDoc(written)).toEqual(read);
    expect(docToBody(bodyToDoc(written))).toBe(written);
  });

  test("should reading fail, each line of the text is kept as a paragraph", () => {
    const parse = vi.spyOn(markdownIt(), "parse").mockImplementation(() => {
      throw new Error("broken");
    });
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    try {
      expect(bodyToDoc("a *b*\n\n# c\n")).toEqual(canon(doc(p(t("a *b*")), p(), p(t("# c")))));
      expect(error).toHaveBeenCalledOnce();
    } finally {
      parse.mockRestore();
      error.mockRestore();
    }
  });

  test("links keep their address when Markdown would change it", () => {
    // [address, the address read back]: Markdown percent-encodes what an address may not hold
    // as it stands (the same address); anything else it would change is kept in an a element
    const hrefs: [string, string][] = [
      ["https://a.example/p?q=1&r=(2)#s", "https://a.example/p?q=1&r=(2)#s"],
      ["notes/my page.md", "notes/my%20page.md"],
      ["x`y", "x%60y"],
      ["a&amp;b", "a&amp;b"],
      ["100%", "100%"],
      ["http://bücher.example/ä", "http://bücher.example/ä"],
    ];
    for (const [href, back] of hrefs) {
      const json = doc(p(t("x", link(href)), t(" "), t(href, link(href))));
      const text = docToBody(json);
      expect(bodyToDoc(text), text).toEqual(canon(doc(p(t("x", link(back)), t(" "), t(href, link(back))))));
    }
  });

  test("a code block ending in a line end keeps it in an HTML table", () => {
    const json = doc(table(row(cell(false, code("a\n")), cell(false, code("")))));
    expect(docToBody(json)).toContain("<pre><code>a&#10;&#10;</code></pre>");
    expect(bodyToDoc(docToBody(json))).toEqual(canon(json));
  });

  test("inline code holding a line end is written as a code element", () => {
    const json = doc(p(t("a\nb*", "code")));
    expect(docToBody(json)).toBe("<code>a&#10;b\\*</code>");
    expect(bodyToDoc(docToBody(json))).toEqual(canon(json));
  });
});

describe("lines that would start a block", () => {
  // pairs of lines: the second, after the first, would make a table, list or heading
  const pairs: [string, string][] = [
    ["| a", ":--"], ["| a |", ":-: |"], ["a | b", ":--|--:"], ["| a | b |", "|:--|--|"], ["a|b", "--|--"],
    ["x", ":--"], ["x", "- y"], ["x", "+ y"], ["x", "1. y"], ["x", "1) y"], ["x", "# y"], ["x", "==="], ["x", "---"], ["x", "  ---"],
  ];
  const places: [string, (a: JSONContent[], b: JSONContent[]) => JSONContent][] = [
    ["lines", (a, b) => doc(p(...a), p(...b))],
    ["lines of a list item", (a, b) => doc(ul(true, li(p(...a, br(), ...b))))],
    ["lines of a quote", (a, b) => doc(quote(p(...a, br(), ...b)))],
    ["lines whose end is marked", (a, b) => doc(p(...a), p(t(b[0].text!.slice(0, -1)), t(b[0].text!.slice(-1), "bold")))],
  ];
  test.each(places)("as %s they are written so that markdown-it finds nothing more and they read back", (_name, make) => {
    for (const [first, second] of pairs) {
      const json = make([t(first)], [t(second)]);
      const text = docToBody(json);
      expect(madeUp(json, text), text).toEqual([]);
      expect(bodyToDoc(text), text).toEqual(canon(json));
    }
  });
});

