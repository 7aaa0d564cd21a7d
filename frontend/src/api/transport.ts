// The bridge to the host. Every command is a relative `POST /__ipc/<command>` carrying the
// header `X-Quillnest-Invoke: 1` and a JSON body (or raw bytes for the one binary command);
// stored files load from `GET /__asset/<encoded absolute path>`. The same code runs in the
// desktop webview and in a browser talking to `quillnest serve`.
//
// Answers: a 2xx status carries the JSON result. Any other status carries the rejection:
// a JSON string (the user-facing message), or plain text used as it stands.
// Commands with a channel argument answer with a stream of JSON lines
// (`application/x-ndjson`): `{"channel":ID,"message":M}` lines in order, then one final
// `{"ok":RESULT}` or `{"error":MESSAGE}` line, so every message arrives before the answer.

export const INVOKE_HEADER = "X-Quillnest-Invoke";

let nextChannelId = 1;

/** A progress channel: messages the host sends during a call reach `onmessage` in order. */
export class Channel<T = unknown> {
  readonly id: number;
  onmessage: (message: T) => void = () => {};
  constructor() {
    this.id = nextChannelId++;
  }
  /** How a channel travels inside the arguments of a call. */
  toJSON(): { __channel: number } {
    return { __channel: this.id };
  }
}

export interface InvokeOptions {
  /** Extra request headers (the binary upload's `x-ext`). */
  headers?: Record<string, string>;
  /** Lets the call finish while the page is being left (small bodies only). */
  keepalive?: boolean;
}

export type InvokeArgs = Record<string, unknown> | Uint8Array | ArrayBuffer;

function collectChannels(args: InvokeArgs): Map<number, Channel<unknown>> {
  const found = new Map<number, Channel<unknown>>();
  if (args instanceof Uint8Array || args instanceof ArrayBuffer) return found;
  for (const value of Object.values(args)) {
    if (value instanceof Channel) found.set(value.id, value);
  }
  return found;
}

function rejectionOf(text: string): string {
  try {
    const parsed: unknown = JSON.parse(text);
    if (typeof parsed === "string") return parsed;
    if (parsed && typeof parsed === "object" && typeof (parsed as { message?: unknown }).message === "string") {
      return (parsed as { message: string }).message;
    }
  } catch {
    /* not JSON: the text itself is the message */
  }
  return text;
}

async function readStream(response: Response, channels: Map<number, Channel<unknown>>): Promise<unknown> {
  const text = await response.text();
  let settled: { ok: true; value: unknown } | { ok: false; message: string } | null = null;
  for (const line of text.split("\n")) {
    if (!line.trim()) continue;
    const entry = JSON.parse(line) as { channel?: number; message?: unknown; ok?: unknown; error?: unknown };
    if (typeof entry.channel === "number") {
      channels.get(entry.channel)?.onmessage(entry.message);
    } else if ("error" in entry) {
      settled = { ok: false, message: String(entry.error) };
    } else if ("ok" in entry) {
      settled = { ok: true, value: entry.ok };
    }
  }
  if (!settled) throw "The host closed the call without an answer.";
  if (!settled.ok) throw settled.message;
  return settled.value;
}

/**
 * Calls one host command. Resolves with the JSON answer or rejects with the host's
 * message string; no time-out, retry or wrapping is added.
 */
export async function invokeCommand<T = unknown>(
  command: string,
  args: InvokeArgs = {},
  options: InvokeOptions = {},
): Promise<T> {
  const raw = args instanceof Uint8Array || args instanceof ArrayBuffer;
  const headers: Record<string, string> = {
    [INVOKE_HEADER]: "1",
    "Content-Type": raw ? "application/octet-stream" : "application/json",
    ...(options.headers ?? {}),
  };
  const body: BodyInit = raw ? (args instanceof Uint8Array ? new Blob([args as Uint8Array<ArrayBuffer>]) : args) : JSON.stringify(args);
  const response = await fetch(`/__ipc/${encodeURIComponent(command)}`, {
    method: "POST",
    headers,
    body,
    credentials: "same-origin",
    cache: "no-store",
    keepalive: options.keepalive ?? false,
  });
  const type = response.headers.get("Content-Type") ?? "";
  if (type.includes("application/x-ndjson")) {
    return (await readStream(response, collectChannels(args))) as T;
  }
  const text = await response.text();
  if (!response.ok) throw rejectionOf(text);
  return (text === "" ? null : JSON.parse(text)) as T;
}

/** The address under which the page may load an absolute local file. */
export function assetUrl(absolutePath: string): string {
  return `/__asset/${encodeURIComponent(absolutePath)}`;
}
