// Records exchanged with the host, as the front end reads them.

export interface NoteSummary {
  id: string;
  title: string;
  kind?: string;
  folder?: string;
  subject?: string;
  tags: string[];
  pinned?: boolean;
  favorite?: boolean;
  createdAt?: string;
  updatedAt: string;
  lastPage?: string;
  [key: string]: unknown;
}

export interface Note extends NoteSummary {
  body: string;
  path?: string;
  language?: string;
  font?: string;
  wrap?: boolean;
  preview?: boolean;
  sidebar?: string;
  cursor?: number;
}

export interface NoteInput {
  id: string | null;
  title: string;
  subject: string;
  tags: string[];
  kind?: string;
  language: string;
  font: string;
  favorite: boolean;
  wrap: boolean;
  preview: boolean;
  sidebar: string;
  cursor: number;
  body: string;
  folder?: string;
  [key: string]: unknown;
}

export interface TrashItem {
  id: string;
  [key: string]: unknown;
}

export interface TrashPreview {
  body: string;
  truncated: boolean;
  [key: string]: unknown;
}

export interface StorageUsage {
  path: string;
  total: number;
  categories: { id: string; bytes: number; count: number }[];
}

export interface GraphEntry {
  id: string;
  title: string;
  kind: string;
  folder: string;
  subject: string;
  tags: string[];
  links: string[];
  attachments: string[];
  createdAt: string;
  updatedAt: string;
}

export interface OcrLine {
  text: string;
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface UpdateInfo {
  updateAvailable: boolean;
  currentVersion: string;
  latestVersion: string;
  canInstall: boolean;
  downloadUrl?: string;
  size: number;
}

export interface DownloadProgress {
  received: number;
  total: number;
}

/** True when the record is a notebook. */
export function isNotebook(record: { kind?: unknown } | null | undefined): boolean {
  return record?.kind === "folder";
}
