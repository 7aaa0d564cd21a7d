// @vitest-environment node
// Files built to hurt the importer: each must end with its message, in bounded time (the
// test's timeout) and memory, leaving the app usable.
import * as CFB from "cfb";
import JSZip from "jszip";
import { appendFileSync } from "node:fs";
import { createDeflateRaw, deflateRawSync } from "node:zlib";
import { afterEach, beforeAll, beforeEach, describe, expect, test } from "vitest";
import { wordBinary } from "./docTestFile";
import { importDocument } from "./index";
import { importPdfEditable } from "./pdf/pdf";
import { readPdfsInNode } from "./pdf/nodePdfJs";
import { fileOf, recordingSaver } from "./testSupport";
import { TOO_LARGE } from "./zip";

const MB = 1024 * 1024;

/** The most memory this process has held so far, in bytes. */
const peak = () => process.resourceUsage().maxRSS * 1024;
/** bench/extra-import-hostile.sh runs each case alone and collects these lines. */
const record = (line: Record<string, unknown>) => process.env.HOSTILE_PEAK_OUT && appendFileSync(process.env.HOSTILE_PEAK_OUT, JSON.stringify(line) + "\n");

/** 80 MB of zeros deflated a megabyte at a time (never held whole), made before the cases so
 *  that only the import is timed and measured. */
async function deflatedZeros(megabytes: number): Promise<Buffer> {
  const deflate = createDeflateRaw({ level: 9 });
  const out: Buffer[] = [];
  deflate.on("data", (chunk: Buffer) => out.push(chunk));
  const done = new Promise((resolve) => deflate.on("end", resolve));
  const zeros = Buffer.alloc(MB);
  for (let i = 0; i < megabytes; i++) if (!deflate.write(zeros)) await new Promise((r) => deflate.once("drain", r));
  deflate.end();
  await done;
  return Buffer.concat(out);
}
let bombBytes: Buffer | null = null;
const zipBomb = () => bombBytes!;

let started = 0;
beforeAll(async () => {
  bombBytes = await deflatedZeros(80);
  readPdfsInNode();
  record({ name: "", peakMB: peak() / MB });
}, 60_000);
beforeEach(() => {
  started = performance.now();
});
afterEach(({ task }) => {
  record({ name: task.name, peakMB: peak() / MB, ms: performance.now() - started });
  expect(peak()).toBeLessThan(500 * MB);
});

/** A one-entry zip whose directory may state sizes other than the real ones. */
function rawZip(name: string, compressed: Uint8Array, declaredSize: number, method = 8): Uint8Array {
  const nameBytes = new TextEncoder().encode(name);
  const local = Buffer.alloc(30);
  local.writeUInt32LE(0x04034b50, 0);
  local.writeUInt16LE(20, 4);
  local.writeUInt16LE(method, 8);
  local.writeUInt32LE(compressed.length, 18);
  local.writeUInt32LE(declaredSize >>> 0, 22);
  local.writeUInt16LE(nameBytes.length, 26);
  const central = Buffer.alloc(46);
  central.writeUInt32LE(0x02014b50, 0);
  central.writeUInt16LE(20, 4);
  central.writeUInt16LE(20, 6);
  central.writeUInt16LE(method, 10);
  central.writeUInt32LE(compressed.length, 20);
  central.writeUInt32LE(declaredSize >>> 0, 24);
  central.writeUInt16LE(nameBytes.length, 28);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(1, 8);
  end.writeUInt16LE(1, 10);
  end.writeUInt32LE(46 + nameBytes.length, 12);
  end.writeUInt32LE(30 + nameBytes.length + compressed.length, 16);
  return new Uint8Array(Buffer.concat([local, nameBytes, compressed, central, nameBytes, end]));
}

const run = (name: string, bytes: Uint8Array) => importDocument(fileOf(name, bytes), recordingSaver().save);

describe("hostile files", { timeout: 10_000 }, () => {
  test("a part that inflates far past what it declares stops at the part limit", async () => {
    const bomb = zipBomb();
    expect(bomb.length).toBeLessThan(MB);
    await expect(run("bomb.docx", rawZip("word/document.xml", bomb, 1000))).rejects.toThrow(TOO_LARGE);
  });

  test("a package declaring gigabytes is refused before inflating", async () => {
    const tiny = deflateRawSync(Buffer.from("<x/>"));
    await expect(run("huge.xlsx", rawZip("xl/workbook.xml", tiny, 0x7ffffff0))).rejects.toThrow(TOO_LARGE);
  });

  test("not a zip at all", async () => {
    await expect(run("fake.pptx", new TextEncoder().encode("just some text"))).rejects.toThrow("This file is damaged or isn't a zip package.");
  });

  test("deeply nested XML fails instead of exhausting the stack", async () => {
    const zip = new JSZip();
    zip.file("word/document.xml", "<w:document><w:body>" + "<w:sdt>".repeat(200_000) + "</w:sdt>".repeat(200_000) + "</w:body></w:document>");
    await expect(run("deep.docx", await zip.generateAsync({ type: "uint8array", compression: "DEFLATE" }))).rejects.toThrow("This file is nested too deeply to be imported.");
  });

  test("entity definitions in a document type are never expanded", async () => {
    const laughs = '<!DOCTYPE d [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>';
    const zip = new JSZip();
    zip.file("word/document.xml", `${laughs}<w:document><w:body><w:p><w:r><w:t>&c;&c;</w:t></w:r></w:p></w:body></w:document>`);
    expect((await run("laughs.docx", await zip.generateAsync({ type: "uint8array" }))).body).toBe("&amp;c;&amp;c;");
  });

  test("a compound file whose sector chain loops back on itself", async () => {
    const bytes = wordBinary([{ text: "looping\r".repeat(400) }]);
    const view = new DataView(bytes.buffer);
    // Every FAT entry of the first FAT sector points at sector 0: each chain becomes a loop.
    const fatSector = view.getUint32(0x4c, true);
    for (let i = 0; i < 128; i++) view.setUint32(512 + fatSector * 512 + i * 4, 0, true);
    await expect(run("loop.doc", bytes)).rejects.toThrow(/./);
  });

  test("a compound file with a damaged header", async () => {
    const bytes = wordBinary([{ text: "x" }]);
    bytes.fill(0xff, 8, 512);
    await expect(run("header.doc", bytes)).rejects.toThrow(/damaged|isn't a Word document/);
  });

  test("a .doc whose piece table points past the end of the text", async () => {
    await expect(run("past.doc", wordBinary([{ text: "hello" }], { fcOverride: 0x3ffffff0 }))).rejects.toThrow("This .doc file's text couldn't be located.");
  });

  test("presentation records nested without end are not followed past the depth limit", async () => {
    const depth = 50_000;
    const stream = new Uint8Array(depth * 8);
    const view = new DataView(stream.buffer);
    for (let i = 0; i < depth; i++) {
      view.setUint16(i * 8, 0x000f, true);
      view.setUint16(i * 8 + 2, 1000, true);
      view.setUint32(i * 8 + 4, (depth - i - 1) * 8, true);
    }
    const cfb = CFB.utils.cfb_new();
    CFB.utils.cfb_add(cfb, "/PowerPoint Document", stream);
    const r = await run("nested.ppt", new Uint8Array(CFB.write(cfb, { type: "array" }) as number[]));
    expect(r.body).toBe("");
  });

  test("RTF with a million open groups", async () => {
    const r = await run("braces.doc", new TextEncoder().encode("{\\rtf1 " + "{".repeat(1_000_000) + "text"));
    expect(r.body).toBe("text");
  });

  test.each([
    ["a page tree that contains itself", "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages /Kids [2 0 R] /Count 5 >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF"],
    ["a header and nothing else", "%PDF-1.7\n"],
    ["an object stream of garbage", "%PDF-1.4\n1 0 obj << /Length 99999999 >> stream\n\u0000\u0001\u0002 endstream endobj\ntrailer << /Root 1 0 R >>\n%%EOF"],
  ])("a PDF with %s fails or reads nothing", async (_name, text) => {
    const outcome = await importPdfEditable(new TextEncoder().encode(text), recordingSaver().save, null).then(
      (r) => r.warnings[0],
      (e: Error) => e.message,
    );
    expect(outcome).toMatch(/\S/);
  });
});
