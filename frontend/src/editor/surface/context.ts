// What the surface's extensions need from the page around them, read at the time of use (the
// page editor's callbacks change while the editor lives).
export interface SurfaceContext {
  saveAsset: (bytes: Uint8Array, ext: string) => Promise<string>;
  onError: (message: string) => void;
  onOpenPage: (id: string) => void;
  openExternal: (url: string) => Promise<unknown>;
  pageId: string | null;
  slashMenu: boolean;
  assetsDir: string | null;
}

export interface ContextRef {
  current: SurfaceContext;
}

export function defaultContext(): SurfaceContext {
  return {
    saveAsset: () => Promise.reject(new Error("pictures cannot be saved here")),
    onError: () => {},
    onOpenPage: () => {},
    openExternal: () => Promise.resolve(null),
    pageId: null,
    slashMenu: true,
    assetsDir: null,
  };
}
