import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Sidebar } from "./Sidebar";

afterEach(cleanup);

const pressed = () => screen.getAllByRole("button", { pressed: true }).map((b) => b.textContent);

describe("Sidebar", () => {
  it("opens the stored tab, keeps tab choices with the page, and toggles with Ctrl+\\", () => {
    const onTab = vi.fn();
    const onExport = vi.fn();
    render(<Sidebar stored="tools" narrow={false} surface={{ current: null }} loaded={false} onTab={onTab} onExport={onExport} />);
    const tabs = screen.getByRole("navigation", { name: "Sidebar tabs" });
    expect([...tabs.querySelectorAll("button[aria-pressed]")].map((b) => b.textContent)).toEqual(["Elements", "Images", "Tools", "Data", "Media"]);
    expect(pressed()).toEqual(["Tools"]);
    // no surface yet: nothing can be inserted or changed
    expect((screen.getByRole("button", { name: "Obfuscate" }) as HTMLButtonElement).disabled).toBe(true);

    fireEvent.click(screen.getByRole("button", { name: "Tools" }));
    expect(screen.queryByTestId("sidebar-panel")).toBeNull();
    act(() => void fireEvent.keyDown(window, { key: "\\", ctrlKey: true }));
    expect(pressed()).toEqual(["Tools"]);
    fireEvent.click(screen.getByRole("button", { name: "Data" }));
    expect(screen.getByTestId("sidebar-data")).toBeTruthy();
    expect(onTab.mock.calls).toEqual([["data"]]);

    fireEvent.click(screen.getByRole("button", { name: "Export…" }));
    expect(onExport).toHaveBeenCalledTimes(1);
  });
});

describe("Sidebar and the page's stored tab", () => {
  it("follows a tab stored with a page that arrives after the first render", () => {
    const props = { narrow: false, surface: { current: null }, loaded: false, onTab: vi.fn(), onExport: vi.fn() };
    const { rerender } = render(<Sidebar stored="" {...props} />);
    expect(pressed()).toEqual(["Elements"]);
    rerender(<Sidebar stored="data" {...props} />);
    expect(pressed()).toEqual(["Data"]);
    rerender(<Sidebar stored="bogus" {...props} />);
    expect(pressed()).toEqual(["Elements"]);
  });
});
