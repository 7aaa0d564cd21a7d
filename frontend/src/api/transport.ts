// The bridge to the host. Every command is a relative `POST /__ipc/<command>` carrying the
// header `X-Quillnest-Invoke: 1` and a JSON body (or raw bytes for the one binary command);
// stored files load from `GET /__asset/<encoded absolute path>`. The same code runs in the
// desktop webview and in a browser talking to `quillnest serve`.
//
// Answers: a 2xx status carries the JSON result. Any other status carries the rejection:
// a JSON string (the user-facing message), or plain text used as it stands.
// A call with a channel argument sends the header `X-Quillnest-Channel: 1` and the channel
// as null; it is answered with a stream of JSON lines (`application/x-ndjson`): zero or more
// `{"channel":MESSAGE}` lines in sending order, then one final `{"ok":RESULT}` or
// `{"error":MESSAGE}` line, so every message arrives before the answer.

export const INVOKE_HEADER = "X-Quillnest-Invoke";

export const CHANNEL_HEADER = "X-Quillnest-Channel";

/** A progress channel: messages the host sends during a call reach `onmessage` in order. */
export class Channel<T = unknown> {
  onmessage: (message: T) => void = () => {};
  /** A channel travels as null; the header tells the host that the call streams. */
  toJSON(): null {
    return null;
  }
}

export interface InvokeOptions {
  /** Extra request headers (the binary upload's `x-ext`). */
  headers?: Record<string, string>;
  /** Lets the call finish while the page is being left (small bodies only). */
  keepalive?: boolean;
}

export type InvokeArgs = Record<string, unknown> | Uint8Array | ArrayBuffer;

function channelOf(args: InvokeArgs): Channel<unknown> | null {
  if (args instanceof Uint8Array || args instanceof ArrayBuffer) return null;
  for (const value of Object.values(args)) if (value instanceof Channel) return value;
  return null;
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

/** Reads the streamed answer line by line, handing messages to the channel as they come. */
async function readStream(response: Response, channel: Channel<unknown> | null): Promise<unknown> {
  let settled: { ok: true; value: unknown } | { ok: false; message: string } | null = null;
  const take = (line: string) => {
    if (!line.trim()) return;
    const entry = JSON.parse(line) as { channel?: unknown; ok?: unknown; error?: unknown };
    if ("channel" in entry) channel?.onmessage(entry.channel);
    else if ("error" in entry) settled = { ok: false, message: String(entry.error) };
    else if ("ok" in entry) settled = { ok: true, value: entry.ok };
  };
  if (response.body && typeof response.body.getReader === "function") {
    const reader = response.body.getReader();
    const decoder = new TextDecoder();
    let pending = "";
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      pending += decoder.decode(value, { stream: true });
      let newline: number;
      while ((newline = pending.indexOf("\n")) >= 0) {
        take(pending.slice(0, newline));
        pending = pending.slice(newline + 1);
      }
    }
    take(pending + decoder.decode());
  } else {
    for (const line of (await response.text()).split("\n")) take(line);
  }
  const result = settled as { ok: true; value: unknown } | { ok: false; message: string } | null;
  if (!result) throw "The host closed the call without an answer.";
  if (!result.ok) throw result.message;
  return result.value;
}

/** The request of one command call, as `fetch` takes it. */
function requestOf(command: string, args: InvokeArgs, options: InvokeOptions, channel: Channel<unknown> | null): [string, RequestInit] {
  const raw = args instanceof Uint8Array || args instanceof ArrayBuffer;
  const headers: Record<string, string> = {
    [INVOKE_HEADER]: "1",
    "Content-Type": raw ? "application/octet-stream" : "application/json",
    ...(channel ? { [CHANNEL_HEADER]: "1" } : {}),
    ...(options.headers ?? {}),
  };
  const body: BodyInit = raw ? (args instanceof Uint8Array ? new Blob([args as Uint8Array<ArrayBuffer>]) : args) : JSON.stringify(args);
  return [
    `/__ipc/${encodeURIComponent(command)}`,
    { method: "POST", headers, body, credentials: "same-origin", cache: "no-store", keepalive: options.keepalive ?? false },
  ];
}

/** The JSON text of a plain (not streamed) answer; rejects with the host's message. */
async function answerText(response: Response): Promise<string> {
  const text = await response.text();
  if (!response.ok) throw rejectionOf(text);
  return text;
}

/** The value of an answer's JSON text (an empty answer is null). */
export function parseAnswer<T>(text: string): T {
  return (text === "" ? null : JSON.parse(text)) as T;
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
  const channel = channelOf(args);
  const response = await fetch(...requestOf(command, args, options, channel));
  const type = response.headers.get("Content-Type") ?? "";
  if (type.includes("application/x-ndjson")) {
    return (await readStream(response, channel)) as T;
  }
  return parseAnswer<T>(await answerText(response));
}

/**
 * Sends a command without arguments or channel and resolves with the host's response
 * unread, for `readAnswerBytes`.
 */
export function invokeCommandResponse(command: string, headers: Record<string, string> = {}): Promise<Response> {
  return fetch(...requestOf(command, {}, { headers }, null));
}

/** Headers of versioned answers: the version an answer has, and the one the page holds. */
export const VERSION_HEADER = "X-Quillnest-Version";
export const KNOWN_VERSION_HEADER = "X-Quillnest-Known-Version";

/** Whether `chunk` equals the bytes of `previous` starting at `offset`. */
function matchesAt(previous: Uint8Array, chunk: Uint8Array, offset: number): boolean {
  if (offset + chunk.length > previous.length) return false;
  for (let i = 0; i < chunk.length; i++) if (chunk[i] !== previous[offset + i]) return false;
  return true;
}

/** Whether two byte arrays hold the same bytes. */
export function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  return a === b || (a.length === b.length && matchesAt(a, b, 0));
}

/**
 * Reads a plain answer's JSON as bytes, comparing them with `previous` while they arrive, so
 * that an unchanged answer is known as soon as its last byte is in, without decoding it.
 * Resolves with `previous` itself and `same` true when the answer is byte-identical to it.
 * Rejects with the host's message as `invokeCommand` does.
 */
export async function readAnswerBytes(response: Response, previous: Uint8Array | null): Promise<{ bytes: Uint8Array; same: boolean }> {
  if (!response.ok) throw rejectionOf(await response.text());
  const reader = response.body && typeof response.body.getReader === "function" ? response.body.getReader() : null;
  if (!reader) {
    const bytes = new Uint8Array(await response.arrayBuffer());
    const same = previous !== null && sameBytes(previous, bytes);
    return same ? { bytes: previous, same } : { bytes, same };
  }
  const chunks: Uint8Array[] = [];
  let length = 0;
  let same = previous !== null;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    if (same) same = matchesAt(previous!, value, length);
    chunks.push(value);
    length += value.length;
  }
  if (same && length === previous!.length) return { bytes: previous!, same: true };
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return { bytes, same: false };
}

/** The global through which the page's early script hands over the answers it read. */
export const EARLY_CALLS_GLOBAL = "__QUILLNEST_EARLY__";

/**
 * A plain answer read whole by the page's early script (see shell/early.ts): its status, the
 * version it names, its body bytes (null when it has none) and, for a successful answer
 * whose text parses, the parsed value.
 */
export interface EarlyAnswer {
  status: number;
  version: string | null;
  bytes: Uint8Array | null;
  value?: unknown;
}

/**
 * Takes over, once, the answer for `command` that the page started reading before the app's
 * code ran. Null when there is none, or when it was taken already.
 */
export function takeEarlyAnswer(command: string): Promise<EarlyAnswer> | null {
  const early = (window as unknown as Record<string, unknown>)[EARLY_CALLS_GLOBAL] as Record<string, Promise<EarlyAnswer> | undefined> | undefined;
  const pending = early?.[command];
  if (!early || !pending || typeof pending.then !== "function") return null;
  delete early[command];
  return pending;
}

/** The host's message carried by an unsuccessful answer's body, as `invokeCommand` rejects with it. */
export function rejectionOfBytes(bytes: Uint8Array | null): string {
  return rejectionOf(bytes ? new TextDecoder().decode(bytes) : "");
}

/** The address under which the page may load an absolute local file. */
export function assetUrl(absolutePath: string): string {
  return `/__asset/${encodeURIComponent(absolutePath)}`;
}
