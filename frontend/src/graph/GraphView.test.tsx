import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { entry } from "./fixtures";
import { GraphView } from "./GraphView";

const sample = () => [
  entry("a", { title: "Alpha", links: ["b"], tags: ["Work"] }),
  entry("b", { title: "Beta", tags: ["work"] }),
  entry("c", { title: "Gamma", links: ["gone"] }),
];
let graph = sample();
let calls: string[] = [];
/** While set, the link graph is answered only once it resolves. */
let hold: Promise<void> | null = null;

beforeEach(() => {
  localStorage.clear();
  graph = sample();
  calls = [];
  hold = null;
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string) => {
      const command = url.replace("/__ipc/", "");
      calls.push(command);
      if (command === "get_link_graph" && hold) await hold;
      const answer = command === "get_link_graph" ? graph : command === "load_graph_layout" ? "" : null;
      return new Response(JSON.stringify(answer), { status: 200 });
    }),
  );
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const counts = () => screen.findByTestId("graph-counts").then((el) => el.textContent);

describe("GraphView", () => {
  it("drops the obsolete stored layout, reads the host's layout and shows what the graph holds", async () => {
    localStorage.setItem("quillnests:graphLayout", "{}");
    render(<GraphView mode="global" onClose={vi.fn()} onOpen={vi.fn()} />);
    expect(screen.getByText("Building the graph…")).toBeTruthy();
    expect(screen.getByLabelText("Search files").getAttribute("placeholder")).toBe("Search files…  (text #tag $subject)");
    expect(await counts()).toBe("3 nodes · 1 link");
    expect(localStorage.getItem("quillnests:graphLayout")).toBeNull();
    expect(calls).toContain("load_graph_layout");
    expect(screen.getByRole("img").getAttribute("aria-label")).toBe("Graph of 3 nodes and 1 links");
    expect(screen.getByTestId("graph-legend").textContent).toContain("In-page link");

    // Tags meet at one node whatever their case; the setting is stored whole.
    fireEvent.click(screen.getByRole("switch", { name: "Tags" }));
    expect(await counts()).toBe("4 nodes · 3 links");
    const stored = JSON.parse(localStorage.getItem("quillnests:graph")!);
    expect(stored).toMatchObject({ showTags: true, version: 3, repelForce: 10 });
  });

  it("draws the window's last answer at once and asks the host a moment later", async () => {
    render(<GraphView mode="global" onClose={vi.fn()} onOpen={vi.fn()} />);
    expect(await counts()).toBe("3 nodes · 1 link");
    cleanup();
    calls = [];
    graph = [...sample(), entry("d", { title: "Delta", links: ["a"] })];
    render(<GraphView mode="global" onClose={vi.fn()} onOpen={vi.fn()} />);
    expect(screen.getByTestId("graph-counts").textContent).toBe("3 nodes · 1 link");
    expect(calls).not.toContain("get_link_graph");
    expect((await screen.findByText("4 nodes · 2 links", undefined, { timeout: 3000 })).textContent).toBe("4 nodes · 2 links");
    expect(calls.filter((command) => command === "get_link_graph")).toHaveLength(1);
  });

  it("says why the graph is empty", async () => {
    render(<GraphView mode="global" onClose={vi.fn()} onOpen={vi.fn()} />);
    await counts();
    fireEvent.change(screen.getByLabelText("Search files"), { target: { value: "nothing like it" } });
    expect(await screen.findByText("Nothing matches the search filter.")).toBeTruthy();
    cleanup();
    graph = [];
    localStorage.clear();
    render(<GraphView mode="global" onClose={vi.fn()} onOpen={vi.fn()} />);
    expect(await screen.findByText("No pages yet.")).toBeTruthy();
  });

  it("draws the window's last graph at once when reopened, and then the host's new answer", async () => {
    render(<GraphView mode="global" onClose={vi.fn()} onOpen={vi.fn()} />);
    await vi.waitFor(() => expect(screen.getByTestId("graph-counts").textContent).toBe("3 nodes · 1 link"));
    cleanup();
    let release = () => {};
    hold = new Promise((resolve) => (release = resolve));
    graph = [...sample(), entry("d", { title: "Delta", links: ["a"] })];
    render(<GraphView mode="global" onClose={vi.fn()} onOpen={vi.fn()} />);
    expect(await counts()).toBe("3 nodes · 1 link");
    release();
    await vi.waitFor(() => expect(screen.getByTestId("graph-counts").textContent).toBe("4 nodes · 2 links"));
  });

  it("closes on Escape and Ctrl+G before other handlers, and keeps the panel's keys to itself", async () => {
    const onClose = vi.fn();
    const windowKeys = vi.fn();
    window.addEventListener("keydown", windowKeys);
    try {
      render(<GraphView mode="global" onClose={onClose} onOpen={vi.fn()} />);
      await counts();
      fireEvent.keyDown(screen.getByLabelText("Search files"), { key: "x" });
      expect(windowKeys).not.toHaveBeenCalled();
      fireEvent.keyDown(window, { key: "Escape" });
      fireEvent.keyDown(window, { key: "g", ctrlKey: true });
      expect(onClose).toHaveBeenCalledTimes(2);
      expect(windowKeys).not.toHaveBeenCalled();
    } finally {
      window.removeEventListener("keydown", windowKeys);
    }
  });

  it("titles the local graph by its page and offers its own filters", async () => {
    render(<GraphView mode="local" centerId="a" centerTitle="  " onClose={vi.fn()} onOpen={vi.fn()} />);
    expect(screen.getByText("Graph — Untitled")).toBeTruthy();
    // Local defaults show tags: Alpha, Beta (linked, and through the tag), the tag node.
    expect(await counts()).toBe("3 nodes · 3 links");
    expect(screen.getByRole("switch", { name: "Incoming links" })).toBeTruthy();
    expect(screen.queryByRole("switch", { name: "Orphans" })).toBeNull();
    expect(screen.getByTestId("graph-legend").textContent).toContain("Current page");
  });
});
