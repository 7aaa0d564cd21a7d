import { describe, expect, it, vi } from "vitest";
import { createUpdateStore, updateView, type UpdateHost } from "./updateStore";
import type { DownloadProgress, UpdateInfo } from "../api";

const info = (over: Partial<UpdateInfo> = {}): UpdateInfo => ({
  updateAvailable: true,
  currentVersion: "1.1.0",
  latestVersion: "1.2.0",
  canInstall: true,
  size: 2 * 1048576,
  ...over,
});

function deferredHost(check: UpdateInfo) {
  let progress: ((p: DownloadProgress) => void) | null = null;
  let finish: () => void = () => {};
  const host: UpdateHost = {
    check: vi.fn(async () => check),
    download: vi.fn(
      (onProgress) =>
        new Promise<void>((resolve) => {
          progress = onProgress;
          finish = resolve;
        }),
    ),
    install: vi.fn(async () => null),
  };
  return { host, progress: (p: DownloadProgress) => progress!(p), finish: () => finish() };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("update store", () => {
  it("checks, downloads with progress and becomes ready; a second start meanwhile is ignored", async () => {
    const { host, progress, finish } = deferredHost(info());
    const store = createUpdateStore(host);
    const seen: string[] = [];
    store.subscribe(() => seen.push(store.get().status));
    const run = store.start();
    await flush();
    expect(store.get()).toEqual({ status: "downloading", version: "1.2.0", received: 0, total: 2097152 });
    void store.start();
    progress({ received: 1048576, total: 2097152 });
    expect(updateView(store.get(), "up.example").text).toBe("Downloading version 1.2.0… 50% (1.0 MB of 2.0 MB). You can keep working.");
    finish();
    await run;
    expect(store.get()).toEqual({ status: "ready", version: "1.2.0" });
    expect(host.check).toHaveBeenCalledTimes(1);
    expect(host.download).toHaveBeenCalledTimes(1);
    expect(seen).toEqual(["checking", "downloading", "downloading", "ready"]);
  });

  it.each([
    [info({ updateAvailable: false }), { status: "latest", version: "1.1.0" }],
    [info({ canInstall: false }), { status: "manual", version: "1.2.0" }],
    [info({ canInstall: false, downloadUrl: "https://x.example/q.deb" }), { status: "manual", version: "1.2.0", url: "https://x.example/q.deb" }],
  ])("stops after the check: %o", async (answer, expected) => {
    const store = createUpdateStore({ check: async () => answer, download: vi.fn(), install: vi.fn() });
    await store.start();
    expect(store.get()).toEqual(expected);
  });

  it.each([
    ["Could not reach the update server.", "Could not reach the update server."],
    [new Error("boom"), "boom"],
    [{ message: "as object" }, "as object"],
    [42, "Something went wrong."],
  ])("a failure %o reads %s, and Try again starts over", async (reason, text) => {
    const check = vi.fn().mockRejectedValueOnce(reason).mockResolvedValueOnce(info({ updateAvailable: false }));
    const store = createUpdateStore({ check, download: vi.fn(), install: vi.fn() });
    await store.start();
    expect(updateView(store.get(), "h")).toEqual({ text, button: "Try again", action: "start", error: true });
    await store.start();
    expect(store.get().status).toBe("latest");
  });

  it("an install failure goes back to ready with its note; install only runs from ready", async () => {
    const install = vi.fn().mockRejectedValue("Download the update first.");
    const store = createUpdateStore({ check: async () => info(), download: async () => null, install });
    await store.install();
    expect(install).not.toHaveBeenCalled();
    await store.start();
    const pending = store.install();
    expect(store.get()).toEqual({ status: "installing", version: "1.2.0" });
    await pending;
    expect(store.get()).toEqual({ status: "ready", version: "1.2.0", note: "Download the update first." });
  });

  it("words every state", () => {
    expect(updateView({ status: "idle" }, "up.example").text).toBe("Checks up.example and downloads the newest version in the background.");
    expect(updateView({ status: "manual", version: "2.0.0" }, "up.example").text).toBe(
      "Version 2.0.0 is available. This copy of Quillnest can't update itself, so download it from up.example.",
    );
    expect(updateView({ status: "downloading", version: "2", received: 5, total: 0 }, "h").text).toBe(
      "Downloading version 2… 0% (0.0 MB of 0.0 MB). You can keep working.",
    );
    expect(updateView({ status: "latest", version: "1.1.0" }, "h").text).toBe("You're on the latest version (1.1.0).");
    expect(updateView({ status: "installing", version: "2" }, "h")).toMatchObject({ button: "Updating…", action: null });
  });
});
