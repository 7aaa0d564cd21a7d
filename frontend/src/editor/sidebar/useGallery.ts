// The gallery shared by the Images and Media tabs: the host's list of assets, the assets
// folder for thumbnails, uploads in flight, and removal to the Recycle Bin.
import { useCallback, useEffect, useRef, useState } from "react";
import { deleteAsset, getAssetsDir, listAssets, saveAssetRaw } from "../../api";
import { classifyGallery, type Gallery } from "./gallery";
import { uploadAll } from "./uploads";

export interface GalleryState {
  gallery: Gallery;
  assetsDir: string | null;
  loading: boolean;
  /** Uploads started and not finished yet. */
  uploading: number;
  error: string | null;
  reload(): void;
  upload(files: readonly File[]): void;
  remove(path: string): Promise<void>;
}

const EMPTY: Gallery = { images: [], gifs: [], video: [], audio: [] };

export function useGallery(errorText: (e: unknown) => string): GalleryState {
  const [gallery, setGallery] = useState<Gallery>(EMPTY);
  const [assetsDir, setAssetsDir] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const [uploading, setUploading] = useState(0);
  const [error, setError] = useState<string | null>(null);
  const live = useRef(true);
  const request = useRef(0);

  useEffect(() => {
    live.current = true;
    return () => void (live.current = false);
  }, []);

  const reload = useCallback(() => {
    const id = ++request.current;
    setLoading(true);
    Promise.all([assetsDirOnce(), listAssets()])
      .then(([dir, paths]) => {
        if (!live.current || id !== request.current) return;
        setAssetsDir(dir);
        setGallery(classifyGallery(paths));
        setError(null);
      })
      .catch((e: unknown) => live.current && id === request.current && setError(errorText(e)))
      .finally(() => live.current && id === request.current && setLoading(false));
  }, [errorText]);

  const upload = useCallback(
    (files: readonly File[]) => {
      if (files.length === 0) return;
      setUploading((n) => n + files.length);
      void uploadAll(files, saveAssetRaw, () => live.current && setUploading((n) => n - 1)).then(() => live.current && reload());
    },
    [reload],
  );

  const remove = useCallback(
    async (path: string) => {
      try {
        await deleteAsset(path);
      } catch (e) {
        if (live.current) setError(errorText(e));
        return;
      }
      reload();
    },
    [reload, errorText],
  );

  return { gallery, assetsDir, loading, uploading, error, reload, upload, remove };
}

let dirAsked: Promise<string> | null = null;
/** The assets folder, asked from the host once (again after a failure). */
export function assetsDirOnce(): Promise<string> {
  dirAsked ??= getAssetsDir().catch((e: unknown) => {
    dirAsked = null;
    throw e;
  });
  return dirAsked;
}
