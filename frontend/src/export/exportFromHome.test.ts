import { describe, expect, it } from "vitest";
import type { Note, NoteSummary } from "../api";
import { exportFromHome, expandItems, type ExportHost } from "./exportFromHome";
import { exportNotice } from "./notice";

const page = (id: string, title = id): NoteSummary => ({ id, title, tags: [], updatedAt: "" });
const notebook = (id: string): NoteSummary => ({ id, title: id, tags: [], updatedAt: "", kind: "folder" });

function fakeHost(failing: Record<string, string> = {}) {
  const calls: string[] = [];
  const host: ExportHost = {
    listFolderPages: async (folder) => (folder === "nb" ? [{ id: "p2" }, { id: "p3" }] : []),
    exportNote: async (id) => {
      calls.push(`md ${id}`);
      if (failing[id]) throw failing[id];
      return `/dl/${id}.md`;
    },
    getNote: async (id) => {
      if (id === "gone") throw new Error("Note not found: gone");
      return { id, title: id === "p2" ? "  " : `Title ${id}`, body: "**b** ![x](assets/a.png)", tags: [], updatedAt: "" } as Note;
    },
    getAssetsDir: async () => "/data/assets",
    exportPdf: async (title) => `/dl/${title}.pdf`,
    exportDoc: async (title, html) => {
      calls.push(`doc ${title} ${html}`);
      if (failing[title]) throw failing[title];
      return `/dl/${title}.doc`;
    },
    assetUrl: (p) => `/__asset/${p}`,
    // the test DOM cannot run DOMPurify faithfully (see markup.test.ts)
    clean: (html) => html,
  };
  return { host, calls };
}

describe("exportFromHome", () => {
  it("expands notebooks into their pages, each page once, in order", async () => {
    const { host } = fakeHost();
    expect(await expandItems([page("p3"), notebook("nb"), page("p1"), page("p2")], host)).toEqual(["p3", "p2", "p1"]);
    expect(await expandItems([notebook("empty")], host)).toEqual([]);
  });

  it("goes on after a failed page, naming it by title or by id, and reports progress", async () => {
    const { host, calls } = fakeHost({ "Title p3": "File system error: disk full" });
    const progress: [number, number][] = [];
    const result = await exportFromHome([notebook("nb"), page("gone"), page("p1")], "doc", (d, t) => progress.push([d, t]), host);
    expect(result.saved).toEqual(["/dl/Untitled.doc", "/dl/Title p1.doc"]);
    expect(result.failed).toEqual([
      { title: "Title p3", error: "File system error: disk full" },
      { title: "gone", error: "Note not found: gone" },
    ]);
    expect(progress).toEqual([
      [0, 4],
      [1, 4],
      [2, 4],
      [3, 4],
      [4, 4],
    ]);
    const doc = calls.find((c) => c.startsWith("doc Untitled"))!;
    expect(doc).toContain("<h1>Untitled</h1><p><strong>b</strong>");
    expect(doc).toContain('src="file:///data/assets/a.png"');
  });

  it("writes Markdown through the host's copy of the file", async () => {
    const { host, calls } = fakeHost({ p1: "Note not found: p1" });
    const result = await exportFromHome([page("p1"), page("p2")], "md", undefined, host);
    expect(calls).toEqual(["md p1", "md p2"]);
    expect(result).toEqual({ saved: ["/dl/p2.md"], failed: [{ title: "p1", error: "Note not found: p1" }] });
  });
});

describe("exportNotice", () => {
  it.each([
    [{ saved: [], failed: [] }, "pdf", "Nothing to export — the notebook has no pages."],
    [{ saved: [], failed: [{ title: "A", error: "boom" }] }, "pdf", "Export failed: boom"],
    [{ saved: ["/dl/A.md"], failed: [] }, "md", "Saved /dl/A.md"],
    [{ saved: ["/dl/A.pdf", "/dl/B.pdf"], failed: [{ title: "C", error: "PDF export timed out." }] }, "pdf", "Saved 2 .pdf files to Downloads — 1 failed (C: PDF export timed out.)"],
  ] as const)("%j as %s", (result, format, text) => {
    expect(exportNotice({ saved: [...result.saved], failed: [...result.failed] }, format)).toBe(text);
  });
});
