import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { NoteSummary } from "../api";
import { Home } from "./Home";
import { requestHomeSearch } from "./useHomeSearch";

const rec = (id: string, extra: Partial<NoteSummary> = {}): NoteSummary => ({
  id,
  title: id,
  kind: "",
  folder: "",
  subject: "",
  tags: [],
  favorite: false,
  updatedAt: "2026-01-01T00:00:00Z",
  ...extra,
});

const library = [
  rec("nb", { title: "Lecture notes", kind: "folder", subject: "Biology" }),
  rec("p1", { folder: "nb" }),
  rec("p2", { folder: "nb" }),
  rec("loose", { title: "Loose", subject: "Art", tags: ["x"] }),
  rec("plain", { title: "Plain" }),
];

let calls: { command: string; args: Record<string, unknown> }[] = [];

beforeEach(() => {
  localStorage.clear();
  calls = [];
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance"] });
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: RequestInit) => {
      const command = url.replace("/__ipc/", "");
      const args = JSON.parse(String(init.body));
      calls.push({ command, args });
      const answer = command === "list_notes" ? library : command === "search_notes" ? [library[1]] : {};
      return new Response(JSON.stringify(answer), { status: 200 });
    }),
  );
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const props = { onOpenNote: vi.fn(), onOpenFolder: vi.fn(), onNewNote: vi.fn(), onNewFolder: vi.fn(), notesRefreshToken: 0 };

async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

describe("Home", () => {
  it("loads at once, then searches once 200 ms after the last keystroke", async () => {
    render(<Home {...props} />);
    expect(screen.getByText("Loading…")).toBeTruthy();
    await settle();
    expect(calls.filter((c) => c.command === "list_notes")).toHaveLength(1);
    const box = screen.getByLabelText("Search");
    for (const text of ["l", "le", "lec #t"]) {
      fireEvent.change(box, { target: { value: text } });
      await settle(100);
    }
    expect(calls.some((c) => c.command === "search_notes")).toBe(false);
    await settle(100);
    const searches = calls.filter((c) => c.command === "search_notes");
    expect(searches).toEqual([{ command: "search_notes", args: { text: "lec", tags: ["t"], subjects: [] } }]);
    expect(screen.getByTestId("query-chips").textContent).toBe("matches “lec”#t");
  });

  it("takes its first list from the request the page started early, then asks the host", async () => {
    const bytes = new TextEncoder().encode(JSON.stringify(library));
    const early = { list_notes: Promise.resolve({ status: 200, version: null, bytes, value: JSON.parse(JSON.stringify(library)) }) };
    (window as unknown as Record<string, unknown>).__QUILLNEST_EARLY__ = early;
    render(<Home {...props} />);
    await settle();
    expect(calls).toEqual([expect.objectContaining({ command: "get_backgrounds" })]);
    expect(screen.getByTestId("status-pill").textContent).toBe("4 pages1 notebook");
    fireEvent.click(screen.getByLabelText("Refresh"));
    await settle();
    expect(calls.filter((c) => c.command === "list_notes")).toHaveLength(1);
  });

  it("shows subject tiles weighted by notebook pages with No subject last, opens one and leaves it with Escape", async () => {
    localStorage.setItem("quillnests:homeView", "subjects");
    render(<Home {...props} />);
    await settle();
    const tiles = screen.getAllByTitle(/^Open the /).map((el) => el.getAttribute("title"));
    expect(tiles).toEqual(['Open the 1 page in "Art"', 'Open the 2 pages in "Biology"', 'Open the 1 page in "No subject"']);
    fireEvent.click(screen.getByTitle('Open the 2 pages in "Biology"'));
    expect(localStorage.getItem("quillnests:homeSubject")).toBe("$Biology");
    expect(screen.getByTestId("group-title").textContent).toBe("Biology");
    fireEvent.keyDown(window, { key: "Escape" });
    expect(localStorage.getItem("quillnests:homeSubject")).toBe("");
  });

  it("appends typed characters to the search when no field has the focus", async () => {
    render(<Home {...props} />);
    await settle();
    fireEvent.keyDown(document.body, { key: "q" });
    fireEvent.keyDown(document.body, { key: " " });
    fireEvent.keyDown(document.body, { key: "s", ctrlKey: true });
    expect((screen.getByLabelText("Search") as HTMLInputElement).value).toBe("q ");
  });

  it("takes a query another view asks for", async () => {
    render(<Home {...props} />);
    await settle();
    act(() => requestHomeSearch("#lab"));
    expect((screen.getByLabelText("Search") as HTMLInputElement).value).toBe("#lab");
    await settle(200);
    expect(calls.filter((c) => c.command === "search_notes").map((c) => c.args)).toEqual([{ text: "", tags: ["lab"], subjects: [] }]);
  });

  it("cycles the grouping with Ctrl+Shift+F and switches to notebooks with Ctrl+Shift+D", async () => {
    render(<Home {...props} />);
    await settle();
    fireEvent.keyDown(window, { key: "F", ctrlKey: true, shiftKey: true });
    expect(localStorage.getItem("quillnests:homeView")).toBe("subjects");
    fireEvent.keyDown(window, { key: "D", ctrlKey: true, shiftKey: true });
    expect(localStorage.getItem("quillnests:homeFolders")).toBe("on");
    fireEvent.keyDown(window, { key: "F", ctrlKey: true, shiftKey: true });
    expect(localStorage.getItem("quillnests:homeView")).toBe("notes");
    expect(screen.getByRole("button", { name: /New NB/ })).toBeTruthy();
  });
});
