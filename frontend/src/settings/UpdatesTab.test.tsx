import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { INSTALL_PAGE } from "./buildInfo";
import { createUpdateStore } from "./updateStore";
import { UpdatesTab } from "./UpdatesTab";

let opened: unknown[] = [];
beforeEach(() => {
  opened = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: RequestInit) => {
      if (url.endsWith("/open_external")) opened.push(JSON.parse(String(init.body)).url);
      return new Response("null", { status: 200 });
    }),
  );
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const manual = (downloadUrl?: string) =>
  createUpdateStore({
    check: async () => ({ updateAvailable: true, currentVersion: "1.1.0", latestVersion: "1.3.0", canInstall: false, size: 0, ...(downloadUrl ? { downloadUrl } : {}) }),
    download: vi.fn(),
    install: vi.fn(),
  });

describe("Updates tab", () => {
  it.each([
    [undefined, INSTALL_PAGE],
    ["https://quill-nest.invalid/files/q.deb", "https://quill-nest.invalid/files/q.deb"],
  ])("a copy that cannot update itself opens %s → %s", async (downloadUrl, expected) => {
    const store = manual(downloadUrl);
    render(<UpdatesTab store={store} />);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Get latest version" }));
      await Promise.resolve();
    });
    expect(screen.getByTestId("update-text").textContent).toMatch(/^Version 1\.3\.0 is available\. This copy of Quillnest can't update itself, so download it from .+\.$/);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Open download page" }));
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    expect(opened).toEqual([expected]);
  });

  it("shows an install failure as a note under the ready state", async () => {
    const store = createUpdateStore({
      check: async () => ({ updateAvailable: true, currentVersion: "1.1.0", latestVersion: "1.3.0", canInstall: true, size: 10 }),
      download: async () => null,
      install: async () => Promise.reject("The installer could not be started."),
    });
    render(<UpdatesTab store={store} />);
    await act(() => store.start());
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Restart to update" }));
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    expect(screen.getByText("The installer could not be started.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Restart to update" })).toBeTruthy();
  });
});
