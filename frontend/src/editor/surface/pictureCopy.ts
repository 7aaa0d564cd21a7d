// Copying a selected picture puts the picture itself on the clipboard, as PNG data, when the
// system clipboard takes pictures; otherwise the ordinary copy runs.
import { Extension } from "@tiptap/core";
import { NodeSelection, Plugin, PluginKey } from "@tiptap/pm/state";
import type { ContextRef } from "./context";
import { pictureName, resolveMediaSrc } from "./pictureGeometry";

function loadPicture(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => reject(new Error("not found"));
    img.src = url;
  });
}

function pngOf(img: HTMLImageElement): Promise<Blob> {
  return new Promise((resolve, reject) => {
    try {
      const canvas = document.createElement("canvas");
      canvas.width = img.naturalWidth || 1;
      canvas.height = img.naturalHeight || 1;
      const g = canvas.getContext("2d");
      if (!g) return reject(new Error("encode failed"));
      g.drawImage(img, 0, 0);
      canvas.toBlob((b) => (b ? resolve(b) : reject(new Error("encode failed"))), "image/png");
    } catch {
      reject(new Error("encode failed"));
    }
  });
}

/** Whether the system clipboard accepts picture data here. */
function clipboardTakesPictures(): boolean {
  return typeof ClipboardItem !== "undefined" && typeof navigator !== "undefined" && typeof navigator.clipboard?.write === "function";
}

/** Puts the picture at `src` on the clipboard as PNG data; failures come back as display text. */
export async function copyPicture(src: string, assetsDir: string | null): Promise<void> {
  const name = pictureName(src);
  const url = resolveMediaSrc(src, assetsDir, "picture");
  let img: HTMLImageElement;
  try {
    if (!url) throw new Error("not found");
    img = await loadPicture(url);
  } catch {
    throw new Error(`${name} source not found`);
  }
  const png = pngOf(img);
  // the clipboard item is made at once (inside the copy), its data arrives when ready
  await navigator.clipboard.write([new ClipboardItem({ "image/png": png })]).catch(async (e: unknown) => {
    await png; // an encoding failure is the reason to report
    throw e;
  });
}

export function createPictureCopy(ctx: ContextRef) {
  return Extension.create({
    name: "pictureCopy",
    addProseMirrorPlugins() {
      return [
        new Plugin({
          key: new PluginKey("pictureCopy"),
          props: {
            handleDOMEvents: {
              copy(view, event) {
                const sel = view.state.selection;
                if (!(sel instanceof NodeSelection) || sel.node.type.name !== "image" || !clipboardTakesPictures()) return false;
                event.preventDefault();
                copyPicture(String(sel.node.attrs.src ?? ""), ctx.current.assetsDir).catch((e: unknown) =>
                  ctx.current.onError(e instanceof Error ? e.message : String(e)),
                );
                return true;
              },
            },
          },
        }),
      ];
    },
  });
}
