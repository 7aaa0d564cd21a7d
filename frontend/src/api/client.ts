// One asynchronous function per host command, named as the command in camel case. Each
// returns the host's promise unchanged; `errorText` turns a rejection into display text.
import {
  Channel,
  KNOWN_VERSION_HEADER,
  VERSION_HEADER,
  invokeCommand,
  invokeCommandResponse,
  parseAnswer,
  readAnswerBytes,
  rejectionOfBytes,
  sameBytes,
  takeEarlyAnswer,
} from "./transport";
import type {
  DownloadProgress,
  GraphEntry,
  Note,
  NoteInput,
  NoteSummary,
  OcrLine,
  StorageUsage,
  TrashItem,
  TrashPreview,
  UpdateInfo,
} from "./types";

type Bytes = number[];

/** Display text of a rejection: a string as it is, an error's message, anything else as text. */
export function errorText(reason: unknown): string {
  if (typeof reason === "string") return reason;
  if (reason instanceof Error) return reason.message;
  if (reason && typeof reason === "object" && typeof (reason as { message?: unknown }).message === "string") {
    return (reason as { message: string }).message;
  }
  return String(reason);
}

/** A file's bytes as the JSON array of numbers 0–255 that byte arguments travel as. */
export function bytesToArray(bytes: Uint8Array | ArrayBuffer): Bytes {
  return Array.from(bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
}

/** The extension of a file name: its last dot-separated part, keeping only a–z, A–Z, 0–9. */
export function fileExtension(name: string, fallback: string): string {
  const dot = name.lastIndexOf(".");
  const ext = (dot >= 0 ? name.slice(dot + 1) : "").replace(/[^a-zA-Z0-9]/g, "");
  return ext || fallback;
}

export const listNotes = () => invokeCommand<NoteSummary[]>("list_notes");

/** The last list answer: its bytes (read when a later answer is compared with them), its records and version. */
let lastList: { bytes: () => Uint8Array; list: readonly NoteSummary[]; version: string | null } | null = null;

/** Keeps a list answer: the previous array when the bytes are the same, else the new one. */
function keepList(bytes: () => Uint8Array, version: string | null, same: boolean, parsed?: unknown): readonly NoteSummary[] {
  if (same && lastList) {
    lastList = { ...lastList, version };
    return lastList.list;
  }
  const value = parsed !== undefined ? parsed : parseAnswer<NoteSummary[]>(new TextDecoder().decode(bytes()));
  const list: readonly NoteSummary[] = Object.freeze(value as NoteSummary[]);
  lastList = { bytes, list, version };
  return list;
}

/**
 * `list_notes` for a view that keeps the whole list (Home). The answer is parsed once per
 * distinct answer: a refetch while the host's list is unchanged (the host says so by its
 * version, without sending the list again) or whose answer is byte-identical to the previous
 * one yields the very same read-only array, so what was derived from it can be kept. The
 * first call takes over the answer the page read and parsed while it loaded, when there is
 * one. Rejects as `listNotes` does.
 */
export async function listNotesShared(): Promise<readonly NoteSummary[]> {
  const early = takeEarlyAnswer("list_notes");
  // An early request that failed before the host answered (or whose reading failed) is
  // simply made again below; a host's answer, rejection included, is used as it stands.
  const answer = early ? await early.catch(() => null) : null;
  if (answer) {
    if (answer.status < 200 || answer.status > 299) throw rejectionOfBytes(answer.bytes);
    if (answer.status !== 204) {
      const bytes = () => answer.bytes ?? new Uint8Array(0);
      return keepList(bytes, answer.version, lastList !== null && sameBytes(lastList.bytes(), bytes()), answer.value);
    }
  }
  const known = lastList?.version;
  let response = await invokeCommandResponse("list_notes", known ? { [KNOWN_VERSION_HEADER]: known } : {});
  const version = response.headers.get(VERSION_HEADER);
  if (response.status === 204) {
    if (lastList && version !== null && version === lastList.version) return lastList.list;
    response = await invokeCommandResponse("list_notes");
  }
  const { bytes, same } = await readAnswerBytes(response, lastList?.bytes() ?? null);
  return keepList(() => bytes, response.headers.get(VERSION_HEADER), same);
}

export const searchNotes = (text: string, tags: string[], subjects: string[]) =>
  invokeCommand<NoteSummary[]>("search_notes", { text, tags, subjects });
export const getNote = (id: string) => invokeCommand<Note>("get_note", { id });
export const saveNote = (input: NoteInput) => invokeCommand<Note>("save_note", { input });
export const deleteNote = (id: string) => invokeCommand<null>("delete_note", { id });
export const listTrash = () => invokeCommand<TrashItem[]>("list_trash");
export const previewTrashItem = (id: string) => invokeCommand<TrashPreview>("preview_trash_item", { id });
export const restoreTrashItem = (id: string) => invokeCommand<number>("restore_trash_item", { id });
export const deleteTrashItem = (id: string) => invokeCommand<number>("delete_trash_item", { id });
export const emptyTrash = () => invokeCommand<number>("empty_trash");
export const getStorageUsage = () => invokeCommand<StorageUsage>("get_storage_usage");
export const findBacklinks = (id: string) => invokeCommand<unknown[]>("find_backlinks", { id });
export const getLinkGraph = () => invokeCommand<GraphEntry[]>("get_link_graph");
export const loadGraphLayout = () => invokeCommand<string>("load_graph_layout");
export const saveGraphLayout = (json: string) => invokeCommand<null>("save_graph_layout", { json });
export const setPageOrder = (folder: string, ids: string[]) => invokeCommand<null>("set_page_order", { folder, ids });
export const setPinned = (id: string, pinned: boolean) => invokeCommand<NoteSummary>("set_pinned", { id, pinned });
export const renameNote = (id: string, title: string) => invokeCommand<NoteSummary>("rename_note", { id, title });
export const listFolderPages = (folder: string) => invokeCommand<NoteSummary[]>("list_folder_pages", { folder });
export const setFolderPage = (id: string, page: string) => invokeCommand<null>("set_folder_page", { id, page });
export const getSubjects = () => invokeCommand<string[]>("get_subjects");
export const saveAsset = (data: Bytes, ext: string, name?: string, subdir?: string) => {
  const args: Record<string, unknown> = { data, ext };
  if (name !== undefined) args.name = name;
  if (subdir !== undefined) args.subdir = subdir;
  return invokeCommand<string>("save_asset", args);
};
/** Uploads a file's bytes as the raw body of the call, the extension in the `x-ext` header. */
export const saveAssetRaw = (bytes: Uint8Array | ArrayBuffer, ext: string) =>
  invokeCommand<string>("save_asset_raw", bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes), {
    headers: { "x-ext": ext },
  });
export const getAssetsDir = () => invokeCommand<string>("get_assets_dir");
export const listAssets = (subdir?: string) =>
  invokeCommand<string[]>("list_assets", subdir === undefined ? {} : { subdir });
export const deleteAsset = (rel: string) => invokeCommand<null>("delete_asset", { rel });
export const deleteSignature = (name: string) => invokeCommand<null>("delete_signature", { name });
export const setFavorite = (id: string, favorite: boolean) =>
  invokeCommand<NoteSummary>("set_favorite", { id, favorite });
export const setViewState = (id: string, wrap: boolean, preview: boolean, sidebar: string, cursor: number) =>
  invokeCommand<null>("set_view_state", { id, wrap, preview, sidebar, cursor });
export const openNewWindow = () => invokeCommand<null>("open_new_window");
export const openExternal = (url: string) => invokeCommand<null>("open_external", { url });
export const exportNote = (id: string) => invokeCommand<string>("export_note", { id });
export const exportPdf = (title: string) => invokeCommand<string>("export_pdf", { title });
export const exportDoc = (title: string, html: string) => invokeCommand<string>("export_doc", { title, html });
export const setBackground = (slot: "home" | "editor", data: Bytes, ext: string) =>
  invokeCommand<string>("set_background", { slot, data, ext });
export const getBackgrounds = () => invokeCommand<Record<string, string | null | undefined>>("get_backgrounds");
export const clearBackground = (slot: "home" | "editor") => invokeCommand<null>("clear_background", { slot });
export const getAutostart = () => invokeCommand<boolean>("get_autostart");
export const setAutostart = (enabled: boolean) => invokeCommand<null>("set_autostart", { enabled });
export const ocrImage = (data: Bytes) => invokeCommand<OcrLine[]>("ocr_image", { data });
/** Sent with keepalive so that the save on "pagehide" survives the page being left. */
export const savePreferences = (prefs: Record<string, string>) =>
  invokeCommand<null>("save_preferences", { prefs }, { keepalive: true });
export const checkForUpdate = () => invokeCommand<UpdateInfo>("check_for_update");
export const downloadUpdate = (onProgress: (progress: DownloadProgress) => void) => {
  const channel = new Channel<DownloadProgress>();
  channel.onmessage = (message) => onProgress({ received: Number(message.received), total: Number(message.total) });
  return invokeCommand<null>("download_update", { onProgress: channel });
};
export const installUpdate = () => invokeCommand<null>("install_update");

/** Creates (id null) or updates a notebook; pages are never saved through it. */
export function saveNotebook(id: string | null, title: string, subject: string, favorite?: boolean): Promise<Note> {
  return saveNote({
    id,
    title,
    subject,
    tags: [],
    kind: "folder",
    language: "en",
    font: "Inter",
    favorite: favorite ?? false,
    wrap: false,
    preview: false,
    sidebar: "",
    cursor: 0,
    body: "",
  });
}
