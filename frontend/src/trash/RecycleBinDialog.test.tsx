import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BinItem } from "./items";
import { DialogHost } from "../shell/dialogs";
import { RecycleBinDialog } from "./RecycleBinDialog";

const item = (id: string, deletedAt: string, extra: Partial<BinItem> = {}): BinItem => ({
  id,
  title: id,
  kind: "",
  deletedAt,
  expiresAt: "2099-01-01T00:00:00Z",
  size: 100,
  ...extra,
});

// The host's order is a, b, c; the view starts newest first (c, b, a).
const initial = [item("a", "2026-01-01T00:00:00Z"), item("b", "2026-01-02T00:00:00Z"), item("c", "2026-01-03T00:00:00Z")];
let calls: string[] = [];
let failing = new Set<string>();

beforeEach(() => {
  calls = [];
  failing = new Set();
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: RequestInit) => {
      const command = url.replace("/__ipc/", "");
      const args = JSON.parse(String(init.body));
      calls.push(`${command} ${args.id ?? ""}`.trim());
      if (failing.has(args.id) || failing.has(command)) return new Response(JSON.stringify("Invalid Recycle Bin item."), { status: 500 });
      const answer = command === "list_trash" ? [initial[2]] : 1;
      return new Response(JSON.stringify(answer), { status: 200 });
    }),
  );
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const rows = () => screen.getAllByTestId("trash-row");
const names = () => rows().map((r) => within(r).getAllByText(/^[abc]$/)[0].textContent);
const selectedNames = () => rows().filter((r) => r.getAttribute("aria-selected") === "true").map((r) => within(r).getAllByText(/^[abc]$/)[0].textContent);
const settle = () => act(async () => void (await new Promise((resolve) => setTimeout(resolve, 0))));

describe("Recycle Bin dialog", () => {
  it("restores in the host's order, stops at the first failure and keeps the rest selected", async () => {
    const onChanged = vi.fn();
    render(<RecycleBinDialog initial={initial} onClose={() => {}} onChanged={onChanged} />);
    expect(names()).toEqual(["c", "b", "a"]);
    fireEvent.click(screen.getByLabelText("Select all"));
    failing.add("b");
    fireEvent.click(screen.getByRole("button", { name: "Restore (3)" }));
    await settle();
    expect(calls).toEqual(["restore_trash_item a", "restore_trash_item b"]);
    expect(names()).toEqual(["c", "b"]);
    expect(selectedNames()).toEqual(["c", "b"]);
    expect(screen.getByRole("alert").textContent).toBe("Invalid Recycle Bin item.");
    expect(onChanged).toHaveBeenCalledTimes(1);
    expect(screen.getByTestId("trash-footer").textContent).toContain("2 items · 200 B · 2 selected");
  });

  it("selects with clicks, Ctrl and Shift, and clears on the empty part of the list", () => {
    render(<RecycleBinDialog initial={initial} onClose={() => {}} onChanged={() => {}} />);
    fireEvent.click(rows()[0]);
    fireEvent.click(rows()[2], { shiftKey: true });
    expect(selectedNames()).toEqual(["c", "b", "a"]);
    fireEvent.click(rows()[1], { ctrlKey: true });
    expect(selectedNames()).toEqual(["c", "a"]);
    expect(screen.getByRole("button", { name: "Delete forever (2)" })).toBeTruthy();
    fireEvent.click(screen.getByTestId("trash-list"));
    expect(selectedNames()).toEqual([]);
    expect((screen.getByRole("button", { name: "Restore" }) as HTMLButtonElement).disabled).toBe(true);
    // Sorting by name ascending, then descending.
    fireEvent.click(screen.getByRole("button", { name: "Name" }));
    expect(names()).toEqual(["a", "b", "c"]);
    fireEvent.click(screen.getByRole("button", { name: /Name/ }));
    expect(names()).toEqual(["c", "b", "a"]);
  });

  it("a failed purge shows the error and reads the list again", async () => {
    render(
      <>
        <DialogHost />
        <RecycleBinDialog initial={initial} onClose={() => {}} onChanged={() => {}} />
      </>,
    );
    failing.add("empty_trash");
    fireEvent.click(screen.getByRole("button", { name: "Empty Recycle Bin" }));
    const confirm = screen.getByRole("dialog", { name: "Empty the Recycle Bin?" });
    expect(confirm.textContent).toContain("3 items will be deleted forever. This cannot be undone.");
    fireEvent.click(within(confirm).getByRole("button", { name: "Empty Recycle Bin" }));
    await settle();
    await settle();
    expect(calls).toEqual(["empty_trash", "list_trash"]);
    expect(names()).toEqual(["c"]);
    expect(screen.getByRole("alert").textContent).toBe("Invalid Recycle Bin item.");
  });

  it("Escape closes the preview first, then the dialog", async () => {
    const onClose = vi.fn();
    render(<RecycleBinDialog initial={initial} onClose={onClose} onChanged={() => {}} />);
    fireEvent.click(screen.getByRole("button", { name: "Preview a" }));
    expect(screen.getByTestId("trash-preview")).toBeTruthy();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByTestId("trash-preview")).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
    await settle();
  });
});
