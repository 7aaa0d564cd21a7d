import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render } from "@testing-library/react";
import { ColorMenu } from "./ColorMenu";
import { TEXT_COLORS } from "./colors";

function openCustom(current: string | null = null) {
  const onPick = vi.fn();
  const utils = render(<ColorMenu label="Text colour" glyph="A" presets={TEXT_COLORS} clearLabel="Automatic" current={current} onPick={onPick} />);
  fireEvent.click(utils.getByRole("button", { name: "Text colour" }));
  fireEvent.click(utils.getByText("Custom color…"));
  return { onPick, ...utils };
}

afterEach(cleanup);

describe("the custom colour", () => {
  it("takes a hex value with or without # and applies it with Enter", () => {
    const { getByLabelText, onPick } = openCustom("#2563eb");
    const hex = getByLabelText("Hex") as HTMLInputElement;
    expect(hex.value).toBe("#2563eb");
    fireEvent.change(hex, { target: { value: "AbC" } });
    expect((getByLabelText("r") as HTMLInputElement).value).toBe("170");
    fireEvent.keyDown(hex, { key: "Enter" });
    expect(onPick).toHaveBeenCalledWith("#aabbcc");
  });

  it("follows the r, g, b fields (kept within 0–255) and refuses an invalid hex", () => {
    const { getByLabelText, getByRole, onPick } = openCustom();
    fireEvent.change(getByLabelText("g"), { target: { value: "300" } });
    expect((getByLabelText("Hex") as HTMLInputElement).value).toBe("#11ff27");
    fireEvent.change(getByLabelText("Hex"), { target: { value: "#12" } });
    expect((getByRole("button", { name: "Apply" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(getByLabelText("Hex"), { key: "Enter" });
    expect(onPick).not.toHaveBeenCalled();
    expect(getByRole("slider", { name: "Hue" })).toBeTruthy();
    expect(getByRole("slider", { name: "Saturation and brightness" })).toBeTruthy();
  });
});
