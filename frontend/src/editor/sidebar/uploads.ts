// Uploads of the Images and Media tabs: every file at once, each saved with its extension.
import { uploadExtension } from "./gallery";

/** Uploads every file at once; resolves when all have finished, failures ignored. */
export async function uploadAll(files: readonly File[], save: (bytes: Uint8Array, ext: string) => Promise<unknown>, onDone: () => void = () => {}): Promise<void> {
  await Promise.allSettled(
    files.map(async (file) => {
      try {
        await save(new Uint8Array(await file.arrayBuffer()), uploadExtension(file.name));
      } finally {
        onDone();
      }
    }),
  );
}
