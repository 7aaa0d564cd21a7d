// The full editor's code is a chunk of its own. A page showing a diagram fetches it once the window
// is idle (or at once when the pointer reaches a diagram), so opening the editor renders it in the
// same task as the double-click instead of waiting for the chunk behind a loading screen.
import { useEffect, useState, type ComponentType } from "react";
import type { FullEditorProps } from "../editor/FullEditor";

type EditorComponent = ComponentType<FullEditorProps>;

let loaded: EditorComponent | null = null;
let loading: Promise<EditorComponent> | null = null;

/** Fetches the editor's code once; a failed fetch is tried again on the next call. */
export function loadFullEditor(load: () => Promise<{ default: EditorComponent }> = () => import("../editor/FullEditor")): Promise<EditorComponent> {
  loading ??= load().then(
    (m) => (loaded = m.default),
    (e: unknown) => {
      loading = null;
      throw e;
    },
  );
  return loading;
}

/** Fetches the editor's code when the window is next idle (within a second). */
export function preloadFullEditor(): void {
  if (loaded || loading) return;
  const go = () => void loadFullEditor().catch(() => {});
  if (typeof window.requestIdleCallback === "function") window.requestIdleCallback(go, { timeout: 1000 });
  else setTimeout(go, 200);
}

export type EditorCode = { kind: "ready"; Editor: EditorComponent } | { kind: "loading" } | { kind: "failed" };

/** The editor's component: at once when its code is already here, else once it arrives. */
export function useFullEditorCode(): EditorCode {
  const [, setVersion] = useState(0);
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    if (loaded) return;
    let live = true;
    loadFullEditor().then(
      () => live && setVersion((v) => v + 1),
      () => live && setFailed(true),
    );
    return () => {
      live = false;
    };
  }, []);
  if (loaded) return { kind: "ready", Editor: loaded };
  return failed ? { kind: "failed" } : { kind: "loading" };
}

/** Forgets the loaded code (tests only). */
export function resetFullEditorCode(): void {
  loaded = null;
  loading = null;
}
