// The Media tab: uploaded GIFs, video and audio (inserted on click, removable), uploads by the
// "+" picker or by dropping files, and the preset GIFs saved once under their own names.
import { useRef, useState } from "react";
import type { Editor } from "@tiptap/core";
import { bytesToArray, errorText, saveAsset } from "../../api";
import { galleryUrl } from "../../ui/galleryUrl";
import { DropZone } from "./DropZone";
import { PRESET_GIFS, importingLabel, presetUrl, type GalleryEntry } from "./gallery";
import { insertMediaPath, insertPicturePath } from "./inserts";
import { ResultLine, Section } from "./parts";
import { savePreset } from "./presets";
import { confirmRemove } from "./removeAsset";
import { FileFace, Tile } from "./Tile";
import type { GalleryState } from "./useGallery";

const ACCEPT = "image/*,video/*,audio/*,.mp4,.m4v,.webm,.mkv,.mov,.avi,.wmv,.mpg,.mpeg,.ogv,.av1,.flac,.opus";

function insertEntry(editor: Editor, entry: GalleryEntry): void {
  if (entry.kind === "video" || entry.kind === "audio") insertMediaPath(editor, entry.kind, entry.path);
  else insertPicturePath(editor, entry.path);
}

export function MediaPanel({ editor, g }: { editor: Editor | null; g: GalleryState }) {
  const input = useRef<HTMLInputElement>(null);
  const [presetBusy, setPresetBusy] = useState(false);
  const [presetError, setPresetError] = useState<string | null>(null);
  const { gifs, video, audio } = g.gallery;

  const insertPreset = (fileName: string) => {
    if (!editor || presetBusy) return;
    setPresetBusy(true);
    setPresetError(null);
    savePreset(fileName, (bytes, ext, name) => saveAsset(bytesToArray(bytes), ext, name))
      .then((path) => !editor.isDestroyed && insertPicturePath(editor, path))
      .catch((e: unknown) => setPresetError(errorText(e)))
      .finally(() => setPresetBusy(false));
  };

  const section = (title: string, entries: GalleryEntry[]) =>
    entries.length > 0 && (
      <Section title={title}>
        <div className="grid grid-cols-2 gap-1.5">
          {entries.map((entry) => (
            <Tile
              key={entry.path}
              testId="gallery-media"
              title={`Insert ${entry.name}`}
              removeTitle={`Move ${entry.name} to the Recycle Bin`}
              disabled={!editor}
              onInsert={() => editor && insertEntry(editor, entry)}
              onRemove={() => void confirmRemove(entry.name).then((ok) => (ok ? g.remove(entry.path) : undefined))}
            >
              {entry.kind === "gif" ? (
                <img src={galleryUrl(entry.path, g.assetsDir)} alt="" loading="lazy" draggable={false} className="h-full w-full object-cover" />
              ) : (
                <FileFace name={entry.name} kind={entry.kind === "audio" ? "audio" : "video"} />
              )}
            </Tile>
          ))}
        </div>
      </Section>
    );

  return (
    <DropZone onFiles={g.upload} testId="sidebar-media">
      <div className="mb-2 flex items-center justify-between gap-2">
        <h3 className="text-[11px] font-semibold tracking-wide text-slate-500 uppercase dark:text-slate-400">Media</h3>
        <button
          type="button"
          title="Add media (images, video, audio) — uploads run in the background"
          aria-label="Add media (images, video, audio) — uploads run in the background"
          onClick={() => input.current?.click()}
          className="flex h-6 w-6 items-center justify-center rounded-md bg-blue-600 text-base leading-none text-white hover:bg-blue-700"
        >
          +
        </button>
        <input
          ref={input}
          type="file"
          multiple
          accept={ACCEPT}
          hidden
          data-testid="media-upload-input"
          onChange={(e) => {
            const files = Array.from(e.target.files ?? []);
            e.target.value = "";
            g.upload(files);
          }}
        />
      </div>
      {g.uploading > 0 && <p className="mb-2 text-xs text-blue-700 dark:text-blue-300">{importingLabel(g.uploading)}</p>}
      <ResultLine result={g.error ? { text: g.error, ok: false } : null} />
      {section("Gifs", gifs)}
      {section("Video", video)}
      {section("Audio", audio)}
      {gifs.length + video.length + audio.length === 0 && (
        <p className="mb-4 text-xs leading-relaxed text-slate-500 dark:text-slate-400">{g.loading ? "Loading…" : "No uploads yet — use + to add gifs, video, or audio. Preset gifs are below."}</p>
      )}
      <Section title="Preset gifs" action={presetBusy ? <span className="text-xs text-slate-500 dark:text-slate-400">Inserting…</span> : undefined}>
        <div className="grid grid-cols-2 gap-1.5">
          {PRESET_GIFS.map((fileName) => {
            const label = fileName.replace(/\.gif$/i, "");
            return (
              <button
                key={fileName}
                type="button"
                title={`Insert ${label}`}
                aria-label={`Insert ${label}`}
                disabled={!editor || presetBusy}
                onMouseDown={(e) => e.preventDefault()}
                onClick={() => insertPreset(fileName)}
                className="aspect-square overflow-hidden rounded-lg border border-slate-200 bg-slate-100 hover:ring-2 hover:ring-blue-400 disabled:cursor-not-allowed disabled:opacity-60 dark:border-slate-700 dark:bg-slate-800"
              >
                <img src={presetUrl(fileName)} alt="" loading="lazy" draggable={false} className="h-full w-full object-cover" />
              </button>
            );
          })}
        </div>
        <ResultLine result={presetError ? { text: presetError, ok: false } : null} />
      </Section>
    </DropZone>
  );
}
