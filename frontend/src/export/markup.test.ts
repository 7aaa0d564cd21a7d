import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { metaLine, pageHeaderHtml } from "./header";
import { assetPath, renderBodyForExport } from "./render";
import { wordHtml } from "./word";

// The expected HTML is checked in beside the page; UPDATE_GOLDEN=1 rewrites it after an intended change.
const golden = (name: string) => readFileSync(join(__dirname, "golden", name), "utf8");
const assetUrl = (abs: string) => `/__asset/${encodeURIComponent(abs)}`;
// The test DOM's node iterator loses its place when a node is removed, which DOMPurify relies
// on; removing active content is checked in Chromium (e2e/export.test.mjs). Here it is left out.
const asIs = (html: string) => html;

describe("page header", () => {
  it.each([
    [{ title: "  ", subject: "", tags: [] }, true, "<h1>Untitled</h1>"],
    [{ title: " A & B <draft> ", subject: "", tags: [] }, true, "<h1>A &amp; B &lt;draft&gt;</h1>"],
    [
      { title: "T", subject: " Work ", tags: ["#q1", "$x", "plain"] },
      true,
      '<h1>T</h1><p class="print-meta" style="color:#64748b;font-size:10pt;">Work   ·   #q1  #x  #plain</p>',
    ],
    [{ title: "T", subject: "", tags: ["a"] }, false, '<h1>T</h1><p style="color:#64748b;font-size:10pt;">#a</p>'],
  ])("%j", (page, metaClass, html) => {
    expect(pageHeaderHtml(page, { metaClass })).toBe(html);
  });

  it("leaves out empty parts of the meta line", () => {
    expect(metaLine("Only subject", [])).toBe("Only subject");
    expect(metaLine("", ["#", "$"])).toBe("");
  });
});

describe("rendering a body for export", () => {
  it("renders the golden page for PDF", () => {
    const html = renderBodyForExport(golden("page.md"), "pdf", "/home/u/Documents/Quillnest/assets", assetUrl, asIs);
    const expected = join(__dirname, "golden", "page.pdf.html");
    if (process.env.UPDATE_GOLDEN || !existsSync(expected)) writeFileSync(expected, html);
    expect(html).toBe(golden("page.pdf.html"));
  });

  it("points Word at file addresses", () => {
    const html = renderBodyForExport(golden("page.md"), "doc", "C:\\Users\\u\\Quillnest\\assets", assetUrl, asIs);
    expect(html).toContain('src="file:///C:/Users/u/Quillnest/assets/img/map one.png"');
    expect(html).toContain('src="file:///C:/Users/u/Quillnest/assets/scans/p1.png"');
  });

  it("keeps relative asset sources when the folder is unknown", () => {
    expect(renderBodyForExport("![a](assets/b/c.png)", "pdf", "", assetUrl, asIs)).toContain('src="assets/b/c.png"');
  });

  it.each([
    ["assets/a/b.png", "a/b.png"],
    ["assets\\a\\..\\b.png", "a/b.png"],
    ["assets//x%2F..%2Fy.png", "x/y.png"],
    ["assetsx/b.png", null],
    ["https://x/assets/b.png", null],
  ])("asset path of %j", (src, path) => {
    expect(assetPath(src)).toBe(path);
  });
});

describe("Word HTML from the editor", () => {
  const page = { title: "Trip", subject: "Travel", tags: ["#a"] };

  it("turns highlights, page links, asset sources and diagrams into what Word keeps", () => {
    const editorHtml = [
      '<p><mark data-color="#fef08a" style="background-color: #fef08a; color: inherit">yellow</mark>',
      ' <mark data-color="#bfdbfe" style="background-color: #bfdbfe; color: inherit">blue</mark>',
      ' <mark>plain</mark>',
      ' <a href="quillnest://abc">Other page</a> <a href="https://x.org">web</a></p>',
      '<p><img src="assets/img/a.png"></p>',
      '<pre><code class="language-diagram">{"a":1}</code></pre>',
      '<pre data-diagram="1"><code>{"b":2}</code></pre>',
    ].join("");
    const html = wordHtml(editorHtml, page, "/home/u/assets", ['<svg viewBox="0 0 1 1"><rect></rect></svg>', null]);
    expect(html).toBe(
      '<h1>Trip</h1><p style="color:#64748b;font-size:10pt;">Travel   ·   #a</p>' +
        '<p><span style="background:#fef08a;mso-highlight:yellow">yellow</span>' +
        ' <span style="background:#bfdbfe">blue</span>' +
        ' <span style="background:#fef08a;mso-highlight:yellow">plain</span>' +
        ' Other page <a href="https://x.org">web</a></p>' +
        '<p><img src="file:///home/u/assets/img/a.png"></p>' +
        '<svg viewBox="0 0 1 1"><rect></rect></svg>' +
        '<pre data-diagram="1"><code>{"b":2}</code></pre>',
    );
  });
});
