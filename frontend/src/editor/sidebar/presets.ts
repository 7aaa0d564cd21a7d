// Preset GIFs: fetched from the front end's own files and saved as assets under their fixed
// "preset-" names, so the same preset always maps to the same asset.
import { presetAssetName, presetUrl } from "./gallery";

export type AssetSaver = (bytes: Uint8Array, ext: string, name: string) => Promise<string>;

/** Saves a preset as an asset; resolves with its stored path. */
export async function savePreset(fileName: string, save: AssetSaver, load: (url: string) => Promise<Response> = (url) => fetch(url)): Promise<string> {
  const res = await load(presetUrl(fileName));
  if (!res.ok) throw new Error(`The preset "${fileName}" could not be loaded.`);
  return save(new Uint8Array(await res.arrayBuffer()), "gif", presetAssetName(fileName));
}
