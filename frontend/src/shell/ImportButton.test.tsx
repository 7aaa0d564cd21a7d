import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { ImportButton } from "./ImportButton";

afterEach(cleanup);

function choose(input: HTMLInputElement, name: string) {
  const file = new File(["x"], name);
  Object.defineProperty(input, "files", { value: [file], configurable: true });
  fireEvent.change(input);
  return file;
}

describe("Import button", () => {
  test("a document goes straight to the document import", () => {
    const onDoc = vi.fn();
    const onPdf = vi.fn();
    render(<ImportButton onImportDoc={onDoc} onImportPdf={onPdf} />);
    const file = choose(screen.getByTestId("import-input") as HTMLInputElement, "notes.DOCX");
    expect(onDoc).toHaveBeenCalledWith(file);
    expect(onPdf).not.toHaveBeenCalled();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  test("a PDF opens the dialog; each choice imports in its mode; Escape, Cancel and the backdrop close it", () => {
    const onPdf = vi.fn();
    render(<ImportButton onImportDoc={vi.fn()} onImportPdf={onPdf} />);
    const input = screen.getByTestId("import-input") as HTMLInputElement;
    const file = choose(input, "Scan.PDF");
    expect(screen.getByRole("dialog", { name: "Import PDF" }).textContent).toContain("Scan.PDF");
    fireEvent.click(screen.getByRole("button", { name: /Pages as images/ }));
    expect(onPdf).toHaveBeenLastCalledWith(file, "images");
    expect(screen.queryByRole("dialog")).toBeNull();

    choose(input, "b.pdf");
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    choose(input, "b.pdf");
    fireEvent.click(screen.getByRole("button", { name: "Cancel import" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    choose(input, "b.pdf");
    fireEvent.mouseDown(screen.getByRole("dialog").parentElement!);
    expect(screen.queryByRole("dialog")).toBeNull();
    const again = choose(input, "c.pdf");
    fireEvent.click(screen.getByRole("button", { name: /Editable document/ }));
    expect(onPdf).toHaveBeenLastCalledWith(again, "editable");
    expect(onPdf).toHaveBeenCalledTimes(2);
  });
});
