import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { askConfirm, askText, DialogHost, isDialogOpen } from "./dialogs";

async function frame() {
  await act(async () => {
    await new Promise((resolve) => requestAnimationFrame(() => resolve(null)));
  });
}

describe("dialog service", () => {
  beforeEach(() => {
    render(<DialogHost />);
  });
  afterEach(() => cleanup());

  it("resolves a prompt confirmed with Enter on an empty field to empty text", async () => {
    let answer: Promise<string | null> = Promise.resolve(null);
    act(() => {
      answer = askText({ title: "Rename", initial: "" });
    });
    await frame();
    const input = screen.getByRole("textbox");
    expect(document.activeElement).toBe(input);
    fireEvent.keyDown(input, { key: "Enter" });
    await expect(answer).resolves.toBe("");
    expect(isDialogOpen()).toBe(false);
  });

  it("selects the initial text, or puts the caret at the end", async () => {
    act(() => void askText({ title: "A", initial: "hello" }));
    await frame();
    let input = screen.getByRole("textbox") as HTMLInputElement;
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, 5]);
    act(() => void askText({ title: "B", initial: "world", selectText: false }));
    await frame();
    input = screen.getByRole("textbox") as HTMLInputElement;
    expect([input.selectionStart, input.selectionEnd]).toEqual([5, 5]);
  });

  it("cancels the open dialog when a second one is requested", async () => {
    let first: Promise<boolean> = Promise.resolve(true);
    let second: Promise<boolean> = Promise.resolve(false);
    act(() => {
      first = askConfirm({ title: "First?" });
    });
    act(() => {
      second = askConfirm({ title: "Second?", confirmLabel: "Delete", danger: true });
    });
    await expect(first).resolves.toBe(false);
    expect(screen.getByRole("dialog", { name: "Second?" })).toBeTruthy();
    const confirm = screen.getByText("Delete");
    expect(confirm.className).toContain("bg-red-600");
    fireEvent.click(confirm);
    await expect(second).resolves.toBe(true);
  });

  it("confirms on Enter even when Cancel has the focus, and cancels on Escape", async () => {
    let answer: Promise<boolean> = Promise.resolve(false);
    act(() => {
      answer = askConfirm({ title: "Sure?", message: "Really" });
    });
    await frame();
    expect(document.activeElement?.textContent).toBe("OK");
    const cancel = screen.getByText("Cancel");
    cancel.focus();
    fireEvent.keyDown(cancel, { key: "Enter" });
    await expect(answer).resolves.toBe(true);

    act(() => {
      answer = askConfirm({ title: "Again?" });
    });
    fireEvent.keyDown(document.body, { key: "Escape" });
    await expect(answer).resolves.toBe(false);
  });

  it("keeps other keys from the page beneath and cancels on a backdrop click", async () => {
    const beneath = vi.fn();
    window.addEventListener("keydown", beneath);
    let answer: Promise<boolean> = Promise.resolve(true);
    act(() => {
      answer = askConfirm({ title: "Keys?" });
    });
    fireEvent.keyDown(document.body, { key: "a" });
    expect(beneath).not.toHaveBeenCalled();
    window.removeEventListener("keydown", beneath);
    const backdrop = screen.getByRole("dialog").parentElement!;
    fireEvent.mouseDown(backdrop);
    await expect(answer).resolves.toBe(false);
  });
});

describe("without a dialog host", () => {
  it("falls back to the browser's dialogs", async () => {
    const confirm = vi.fn(() => true);
    const prompt = vi.fn(() => "typed");
    vi.stubGlobal("confirm", confirm);
    vi.stubGlobal("prompt", prompt);
    await expect(askConfirm({ title: "T", message: "M" })).resolves.toBe(true);
    expect(confirm).toHaveBeenCalledWith("T\n\nM");
    await expect(askText({ title: "T", label: "L", initial: "i" })).resolves.toBe("typed");
    expect(prompt).toHaveBeenCalledWith("L", "i");
    vi.unstubAllGlobals();
  });
});
