import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { SearchableSelect } from "./SearchableSelect";
import { toggleFavorite } from "./selectMenu";

const options = ["Inter", "Lora", "Fira Code", "Roboto Mono"].map((label) => ({ value: label, label }));

function Harness({ onChange }: { onChange: (v: string) => void }) {
  const [value, setValue] = useState("Inter");
  const [favorites, setFavorites] = useState<string[]>([]);
  return (
    <SearchableSelect
      label="Font"
      value={value}
      options={options}
      favorites={favorites}
      onToggleFavorite={(v) => setFavorites((f) => toggleFavorite(f, v))}
      onChange={(v) => {
        setValue(v);
        onChange(v);
      }}
    />
  );
}

afterEach(cleanup);
const optionLabels = () => screen.getAllByRole("option").map((o) => o.textContent);

describe("searchable drop-down", () => {
  it("stars without choosing, re-sorts at once, filters and chooses with the keys", () => {
    const onChange = vi.fn();
    render(<Harness onChange={onChange} />);
    fireEvent.click(screen.getByRole("button", { name: "Font" }));
    fireEvent.click(screen.getByRole("button", { name: "Favorite Roboto Mono" }));
    expect(onChange).not.toHaveBeenCalled();
    expect(optionLabels()).toEqual(["Roboto Mono", "Inter", "Lora", "Fira Code"]);
    expect(screen.getByRole("button", { name: "Unfavorite Roboto Mono" })).toBeTruthy();

    const filter = screen.getByPlaceholderText("Search…");
    fireEvent.change(filter, { target: { value: "o" } });
    expect(optionLabels()).toEqual(["Roboto Mono", "Lora", "Fira Code"]);
    fireEvent.keyDown(filter, { key: "ArrowDown" });
    fireEvent.keyDown(filter, { key: "Enter" });
    expect(onChange).toHaveBeenCalledWith("Lora");
    expect(screen.queryByTestId("select-menu")).toBeNull();
    expect(screen.getByRole("button", { name: "Font" }).textContent).toContain("Lora");
  });

  it("shows No matches, and Escape closes only the menu", () => {
    const outer = vi.fn();
    window.addEventListener("keydown", outer);
    render(<Harness onChange={() => {}} />);
    fireEvent.click(screen.getByRole("button", { name: "Font" }));
    const filter = screen.getByPlaceholderText("Search…");
    fireEvent.change(filter, { target: { value: "zzz" } });
    expect(screen.getByText("No matches")).toBeTruthy();
    act(() => void fireEvent.keyDown(filter, { key: "Escape" }));
    expect(screen.queryByTestId("select-menu")).toBeNull();
    expect(outer).not.toHaveBeenCalled();
    window.removeEventListener("keydown", outer);
  });

  it("closes on a press outside and reopens with an empty filter", () => {
    render(<Harness onChange={() => {}} />);
    fireEvent.click(screen.getByRole("button", { name: "Font" }));
    fireEvent.change(screen.getByPlaceholderText("Search…"), { target: { value: "lo" } });
    fireEvent.mouseDown(document.body);
    expect(screen.queryByTestId("select-menu")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Font" }));
    expect((screen.getByPlaceholderText("Search…") as HTMLInputElement).value).toBe("");
    expect(optionLabels()).toHaveLength(4);
  });
});
