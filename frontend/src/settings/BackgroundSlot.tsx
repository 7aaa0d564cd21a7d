// A background slot row: the current picture's preview, choosing one from a file or from the
// gallery of uploaded images, and removing it. Failures leave everything as it was.
import { useEffect, useRef, useState } from "react";
import { assetUrl, BACKGROUNDS_CHANGED, backgroundsVersion, bytesToArray, clearBackground, fileExtension, getBackgrounds, notifyBackgroundsChanged, setBackground } from "../api";
import { ImageGallery } from "../ui/ImageGallery";
import { SettingRow, smallButton } from "./rows";

type Slot = "home" | "editor";

/** The extension saved for a picture picked from the gallery: from its stored path, letters and digits only. */
export function pickedExtension(path: string): string {
  return fileExtension(path.split(/[\\/]/).pop() ?? "", "png");
}

export function BackgroundSlot({ slot, title, description }: { slot: Slot; title: string; description: string }) {
  const [url, setUrl] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [gallery, setGallery] = useState(false);
  const busyRef = useRef(false);
  const input = useRef<HTMLInputElement>(null);

  useEffect(() => {
    let live = true;
    const read = () =>
      getBackgrounds()
        .then((slots) => {
          const path = slots?.[slot];
          if (live) setUrl(path ? `${assetUrl(path)}?v=${backgroundsVersion()}` : null);
        })
        .catch(() => {});
    void read();
    window.addEventListener(BACKGROUNDS_CHANGED, read);
    return () => {
      live = false;
      window.removeEventListener(BACKGROUNDS_CHANGED, read);
    };
  }, [slot]);

  const save = async (bytes: () => Promise<ArrayBuffer>, ext: string) => {
    if (busyRef.current) return;
    busyRef.current = true;
    setBusy(true);
    try {
      await setBackground(slot, bytesToArray(await bytes()), ext);
      notifyBackgroundsChanged();
    } catch {
      /* nothing changes */
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  };

  const remove = async () => {
    if (busyRef.current) return;
    try {
      await clearBackground(slot);
      notifyBackgroundsChanged();
    } catch {
      /* nothing changes */
    }
  };

  return (
    <SettingRow title={title} description={description}>
      {url && <div className="h-14 w-24 rounded-md border border-slate-200 bg-cover bg-center dark:border-slate-700" style={{ backgroundImage: `url("${url}")` }} data-testid={`background-preview-${slot}`} />}
      <div className="flex flex-col gap-1.5">
        <div className="flex gap-1.5">
          <button type="button" disabled={busy} onClick={() => input.current?.click()} className={smallButton}>
            {busy ? "Saving…" : url ? "Change…" : "Choose…"}
          </button>
          <button type="button" disabled={busy} title="Pick from images already uploaded into a page" onClick={() => setGallery(true)} className={smallButton}>
            From gallery…
          </button>
        </div>
        {url && (
          <button type="button" disabled={busy} title={`Remove the ${title.toLowerCase()}`} onClick={() => void remove()} className={`${smallButton} text-red-600 dark:text-red-400`}>
            Remove
          </button>
        )}
      </div>
      <input
        ref={input}
        type="file"
        accept="image/*"
        hidden
        data-testid={`background-file-${slot}`}
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = "";
          if (file) void save(() => file.arrayBuffer(), fileExtension(file.name, "png"));
        }}
      />
      <ImageGallery
        open={gallery}
        onClose={() => setGallery(false)}
        onPick={(path, pictureUrl) => {
          setGallery(false);
          void save(async () => {
            const response = await fetch(pictureUrl);
            if (!response.ok) throw new Error(response.statusText);
            return response.arrayBuffer();
          }, pickedExtension(path));
        }}
      />
    </SettingRow>
  );
}
