import { describe, expect, it } from "vitest";
import { saveSignature, signatureFileName } from "./signature";

describe("saving a signature", () => {
  it.each([
    [true, ["png", undefined, "signatures"]],
    [false, ["png", "signature-0b7c", undefined]],
  ])("Save for reuse %s saves with %j", async (reuse, args) => {
    const calls: unknown[][] = [];
    const png = new Uint8Array([137, 80]);
    await saveSignature(png, reuse, async (bytes, ext, name, subdir) => (calls.push([bytes, ext, name, subdir]), "assets/x.png"), () => "0b7c");
    expect(calls).toEqual([[png, ...args]]);
  });

  it("names a saved signature by its file", () => {
    expect(signatureFileName("assets/signatures/5f1e.png")).toBe("5f1e.png");
  });
});
