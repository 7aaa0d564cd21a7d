// The Images tab: the pictures of the assets folder in a two-column grid, inserted on click,
// moved to the Recycle Bin by their corner button; files dropped here are uploaded.
import type { Editor } from "@tiptap/core";
import { galleryUrl } from "../../ui/galleryUrl";
import { DropZone } from "./DropZone";
import { importingLabel } from "./gallery";
import { insertPicturePath } from "./inserts";
import { ResultLine, Section, smallButton } from "./parts";
import { Tile } from "./Tile";
import { confirmRemove } from "./removeAsset";
import type { GalleryState } from "./useGallery";

export function ImagesPanel({ editor, g }: { editor: Editor | null; g: GalleryState }) {
  const images = g.gallery.images;
  return (
    <DropZone onFiles={g.upload} testId="sidebar-images">
      <Section
        title="Images"
        action={
          <button type="button" className={smallButton} onClick={g.reload} disabled={g.loading}>
            Refresh
          </button>
        }
      >
        {g.uploading > 0 && <p className="mb-2 text-xs text-blue-700 dark:text-blue-300">{importingLabel(g.uploading)}</p>}
        <ResultLine result={g.error ? { text: g.error, ok: false } : null} />
        {images.length === 0 ? (
          <p className="py-2 text-xs leading-relaxed text-slate-500 dark:text-slate-400">
            {g.loading ? "Loading…" : "No images yet. Paste, drop, or insert an image and it'll show up here."}
          </p>
        ) : (
          <div className="grid grid-cols-2 gap-1.5">
            {images.map((entry) => (
              <Tile
                key={entry.path}
                testId="gallery-image"
                title={`Insert ${entry.name}`}
                removeTitle={`Move ${entry.name} to the Recycle Bin`}
                disabled={!editor}
                onInsert={() => editor && insertPicturePath(editor, entry.path)}
                onRemove={() => void confirmRemove(entry.name).then((ok) => (ok ? g.remove(entry.path) : undefined))}
              >
                <img src={galleryUrl(entry.path, g.assetsDir)} alt="" loading="lazy" draggable={false} className="h-full w-full object-cover" />
              </Tile>
            ))}
          </div>
        )}
      </Section>
    </DropZone>
  );
}
