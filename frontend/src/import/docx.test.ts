// @vitest-environment node
import JSZip from "jszip";
import { describe, expect, test } from "vitest";
import { importDocx } from "./docx";
import { fixture, recordingSaver } from "./testSupport";

const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="r" xmlns:wp="wp" xmlns:a="a" xmlns:mc="mc" xmlns:v="v"';

async function docx(body: string, parts: Record<string, string | Uint8Array> = {}): Promise<Uint8Array> {
  const zip = new JSZip();
  zip.file("word/document.xml", `<?xml version="1.0"?><w:document ${W}><w:body>${body}</w:body></w:document>`);
  zip.file(
    "word/styles.xml",
    `<w:styles ${W}><w:style w:styleId="H2"><w:name w:val="heading 2"/></w:style><w:style w:styleId="Deep"><w:name w:val="Heading 7"/></w:style><w:style w:styleId="T"><w:name w:val="Title"/></w:style></w:styles>`,
  );
  zip.file(
    "word/numbering.xml",
    `<w:numbering ${W}><w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/></w:lvl><w:lvl w:ilvl="1"><w:numFmt w:val="bullet"/></w:lvl></w:abstractNum>` +
      `<w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num><w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num></w:numbering>`,
  );
  zip.file(
    "word/_rels/document.xml.rels",
    `<Relationships><Relationship Id="img1" Target="media/a.png"/><Relationship Id="img2" Target="/word/media/b.emf"/><Relationship Id="img3" Target="media/c.jpeg"/><Relationship Id="web" Target="https://example.org/x y" TargetMode="External"/></Relationships>`,
  );
  zip.file("word/media/a.png", new Uint8Array([1, 2, 3]));
  zip.file("word/media/b.emf", new Uint8Array([4]));
  zip.file("word/media/c.jpeg", new Uint8Array([5]));
  for (const [name, data] of Object.entries(parts)) zip.file(name, data);
  return zip.generateAsync({ type: "uint8array" });
}

const p = (text: string, pPr = "", rPr = "") => `<w:p><w:pPr>${pPr}</w:pPr><w:r><w:rPr>${rPr}</w:rPr><w:t xml:space="preserve">${text}</w:t></w:r></w:p>`;
const li = (text: string, numId: number, level: number) => p(text, `<w:numPr><w:ilvl w:val="${level}"/><w:numId w:val="${numId}"/></w:numPr>`);
const drawing = (rid: string, cx: number) => `<w:drawing><wp:inline><wp:extent cx="${cx}" cy="1"/><a:graphic><a:blip r:embed="${rid}"/></a:graphic></wp:inline></w:drawing>`;

describe("Word documents", () => {
  test("headings come from style names, title and outline levels", async () => {
    const body = p("Second", '<w:pStyle w:val="H2"/>') + p("Seventh  level", '<w:pStyle w:val="Deep"/>') + p("Main *title*", '<w:pStyle w:val="T"/>') + p("Outline", '<w:outlineLvl w:val="2"/>') + p("Plain");
    const r = await importDocx(await docx(body), recordingSaver().save);
    expect(r.body).toBe("## Second\n\n#### Seventh level\n\n# Main \\*title\\*\n\n### Outline\n\nPlain");
  });

  test("lists keep their levels and markers; a numbered list followed by bullets is a new list", async () => {
    const body = li("one", 1, 0) + li("nested", 1, 1) + li("skipped level", 1, 3) + li("back", 1, 0) + li("first", 2, 0) + li("second", 2, 0) + li("bullet", 1, 0) + li("zero id", 0, 0);
    expect((await importDocx(await docx(body), recordingSaver().save)).body).toBe(
      "- one\n    - nested\n        - skipped level\n- back\n\n1. first\n1. second\n\n- bullet\n\nzero id",
    );
  });

  test("runs carry bold, italic toggles, underline, strike, colour, highlight, shading and external links", async () => {
    const run = (t: string, rPr: string) => `<w:r><w:rPr>${rPr}</w:rPr><w:t xml:space="preserve">${t}</w:t></w:r>`;
    const body =
      "<w:p>" +
      run("red ", '<w:b/><w:color w:val="FF0000"/>') +
      run("off ", '<w:i w:val="false"/><w:color w:val="000000"/>') +
      run("under", '<w:u w:val="single"/><w:highlight w:val="yellow"/>') +
      run(" none", '<w:u w:val="none"/><w:shd w:fill="FFFFFF"/>') +
      run(" gone", '<w:dstrike/><w:shd w:fill="A5F3FC"/>') +
      '<w:hyperlink r:id="web"><w:r><w:t>site</w:t></w:r></w:hyperlink>' +
      "</w:p>";
    expect((await importDocx(await docx(body), recordingSaver().save)).body).toBe(
      '**<span style="color: #ff0000">red</span>** off <u><mark data-color="#fef08a" style="background-color: #fef08a; color: inherit">under</mark></u> none ~~<mark data-color="#a5f3fc" style="background-color: #a5f3fc; color: inherit">gone</mark>~~[site](https://example.org/x%20y)',
    );
  });

  test("breaks split lines, tabs, no-break hyphens and symbols become text, deleted text is left out", async () => {
    const body =
      '<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:noBreakHyphen/><w:t>c</w:t><w:br/><w:t># d</w:t><w:br w:type="page"/><w:sym w:char="F0B7"/></w:r><w:del><w:r><w:delText>cut</w:delText></w:r></w:del><w:ins><w:r><w:t>!</w:t></w:r></w:ins></w:p>';
    expect((await importDocx(await docx(body), recordingSaver().save)).body).toBe("a\tb-c\n\\# d•!");
  });

  test("a picture in alternate content is taken once; its width comes from the extent; unusable formats warn", async () => {
    const body =
      `<w:p><w:r><mc:AlternateContent><mc:Choice Requires="wps">${drawing("img1", 952500)}</mc:Choice><mc:Fallback><w:pict><v:shape><v:imagedata r:id="img1"/></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>` +
      `<w:p><w:r><w:t>Caption</w:t>${drawing("img3", 95250)}${drawing("img2", 952500)}</w:r></w:p>`;
    const saver = recordingSaver();
    const r = await importDocx(await docx(body), saver.save);
    expect(r.body).toBe('![](assets/doc-images/1.png "100")\n\nCaption\n\n![](assets/doc-images/2.jpg "40")');
    expect(r.warnings).toEqual(["An image in a format the app can't show (.emf) was skipped."]);
    expect(saver.saved.map((s) => [...s.bytes])).toEqual([[1, 2, 3], [5]]);
  });

  test("tables: spans add empty cells, merged continuations are empty, cell paragraphs join with <br>", async () => {
    const tc = (content: string, tcPr = "") => `<w:tc><w:tcPr>${tcPr}</w:tcPr>${content}</w:tc>`;
    const body =
      "<w:tbl>" +
      `<w:tr>${tc(p("Wide"), '<w:gridSpan w:val="2"/>')}${tc(p("C"))}</w:tr>` +
      `<w:tr>${tc(p("top"), '<w:vMerge w:val="restart"/>')}${tc(p("x | y") + p("") + p("bold", "", "<w:b/>"))}${tc('<w:p><w:r><w:t>l1</w:t><w:br/><w:t>l2</w:t></w:r></w:p>')}</w:tr>` +
      `<w:tr>${tc(p("hidden"), "<w:vMerge/>")}${tc(p("z"))}</w:tr>` +
      "</w:tbl>";
    expect((await importDocx(await docx(body), recordingSaver().save)).body).toBe(
      "| Wide |   | C |\n| --- | --- | --- |\n| top | x \\| y<br>**bold** | l1 l2 |\n|   | z |   |",
    );
  });

  test.each([
    ["no main part", { "word/document.xml": "" }, "This file isn't a Word document (word/document.xml is missing)."],
    ["no body", { "word/document.xml": `<w:document ${W}/>` }, "This Word document has no body."],
  ])("%s", async (_name, parts, message) => {
    const zip = new JSZip();
    for (const [k, v] of Object.entries(parts)) if (v) zip.file(k, v);
    zip.file("other.xml", "<x/>");
    await expect(importDocx(await zip.generateAsync({ type: "uint8array" }), recordingSaver().save)).rejects.toThrow(message);
  });

  test("a document written by pandoc keeps its headings, lists, table, link and picture", async () => {
    const saver = recordingSaver();
    const r = await importDocx(fixture("report.docx"), saver.save);
    expect(r.warnings).toEqual([]);
    expect(r.body).toContain("# Quarterly Garden Report\n\nThe community garden had a **remarkably productive** season, with *careful planning* and a little [luck](https://example.org/garden%20plan).");
    expect(r.body).toContain("- Tomatoes along the southern fence\n    - Cherry varieties near the gate\n        - Yellow pear tomatoes for the children\n- Beans climbing the trellis");
    expect(r.body).toContain("1. Prepare the soil with compost\n1. Sow the seeds after the last frost\n\n- Water early in the morning");
    expect(r.body).toContain("| Crop | Kilograms | Beds |\n| --- | --- | --- |\n| Tomatoes | 142 | 6 |");
    expect(r.body).toContain('![](assets/doc-images/1.png "100")');
    expect(r.body).toContain("### Next Season");
    expect(saver.saved[0].bytes).toEqual(fixture("picture.png"));
  });
});
