// Shared pieces of the end-to-end tests: an isolated data folder, the host in browser mode
// (`quillnest serve --port 0`), notes created through `quillnest invoke`, and Debian's
// Chromium driven by playwright-core. Everything listens on and talks to 127.0.0.1 only.
import { execFile, spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { createRequire } from "node:module";

const here = dirname(fileURLToPath(import.meta.url));
export const ROOT = resolve(here, "../..");
export const BUILD = process.env.QN_BUILD ?? join(ROOT, "build");
export const EXE = join(BUILD, "quillnest");
const require = createRequire(join(ROOT, "frontend/package.json"));
const { chromium } = require("playwright-core");
const run = promisify(execFile);

/** A fresh home folder with the XDG variables pointing inside it. */
export function isolatedEnv() {
  const home = mkdtempSync(join(tmpdir(), "qn-e2e-"));
  const config = join(home, ".config");
  mkdirSync(config, { recursive: true });
  mkdirSync(join(home, "Documents"), { recursive: true });
  mkdirSync(join(home, "Downloads"), { recursive: true });
  writeFileSync(join(config, "user-dirs.dirs"), 'XDG_DOCUMENTS_DIR="$HOME/Documents"\nXDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  const env = {
    PATH: process.env.PATH,
    LANG: "C.UTF-8",
    HOME: home,
    XDG_DATA_HOME: join(home, ".local/share"),
    XDG_CONFIG_HOME: config,
    XDG_DATA_DIRS: join(home, "share"),
    XDG_RUNTIME_DIR: home,
  };
  // Development: serve a rebuilt front end from its folder instead of the embedded one.
  if (process.env.QUILLNEST_WEB_ROOT) env.QUILLNEST_WEB_ROOT = process.env.QUILLNEST_WEB_ROOT;
  return { home, env, cleanup: () => rmSync(home, { recursive: true, force: true }) };
}

/** Runs one command through `quillnest invoke`; resolves with the JSON answer. */
export async function invoke(env, command, args = {}) {
  try {
    const { stdout } = await run(EXE, ["invoke", command, JSON.stringify(args)], { env, maxBuffer: 64 << 20 });
    return JSON.parse(stdout);
  } catch (error) {
    const message = (error.stderr ?? String(error)).trim();
    throw new Error(message);
  }
}

export function pageInput(title, extra = {}) {
  return { id: null, title, subject: "", tags: [], language: "en", font: "Inter", favorite: false, wrap: true, preview: false, sidebar: "", cursor: 0, body: "", ...extra };
}

export const saveNote = (env, input) => invoke(env, "save_note", { input });

/** Whether the built host offers a command (an unknown one is rejected as "command NAME not found"). */
export async function hasCommand(env, command, args = {}) {
  try {
    await invoke(env, command, args);
    return true;
  } catch (error) {
    return !error.message.includes(`command ${command} not found`);
  }
}

/** Why the end-to-end suite cannot run on this build, or null when it can. */
export async function missingPrerequisite() {
  if (!existsSync(EXE)) return `${EXE} is not built`;
  if (!existsSync("/usr/bin/chromium")) return "/usr/bin/chromium is missing";
  const probe = isolatedEnv();
  try {
    try {
      await invoke(probe.env, "list_notes");
    } catch (error) {
      return `the host has no list_notes command yet (${error.message.split("\n").pop()})`;
    }
    const host = await startHost(probe.env).catch((error) => error);
    if (host instanceof Error) return `browser mode (quillnest serve) is not available: ${host.message}`;
    host.stop();
    return null;
  } finally {
    probe.cleanup();
  }
}

/** Throws, naming the reason, when the end-to-end suite cannot run on this build. */
export async function requirePrerequisites() {
  const missing = await missingPrerequisite();
  if (missing) throw new Error(`end-to-end tests cannot run: ${missing}`);
}

/** Starts `quillnest serve --port 0` (or the given port); resolves once it prints its address. */
export function startHost(env, port = 0) {
  return new Promise((resolvePromise, reject) => {
    const child = spawn(EXE, ["serve", "--port", String(port)], { env, stdio: ["ignore", "pipe", "pipe"] });
    let stderr = "";
    child.stderr.on("data", (chunk) => (stderr += chunk));
    const timer = setTimeout(() => {
      child.kill("SIGTERM");
      reject(new Error("no address within 20 s " + stderr.slice(-300)));
    }, 20000);
    child.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`exited with ${code}: ${stderr.trim().split("\n").slice(-2).join(" ")}`));
    });
    const lines = createInterface({ input: child.stdout });
    lines.on("line", (line) => {
      const match = line.match(/^http:\/\/127\.0\.0\.1:\d+\/\S*/);
      if (!match) return;
      clearTimeout(timer);
      lines.removeAllListeners("line");
      child.stdout.resume();
      const url = match[0];
      resolvePromise({
        url,
        origin: new URL(url).origin,
        stop: () => {
          if (child.exitCode === null) child.kill("SIGTERM");
        },
        /** Ends the host at once, as a crash would; resolves when it has gone. */
        kill: () =>
          new Promise((done) => {
            if (child.exitCode !== null || child.signalCode !== null) return done();
            child.once("exit", () => done());
            child.kill("SIGKILL");
          }),
      });
    });
  });
}

export const CHROMIUM_ARGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--no-first-run"];

/** Chromium with a fresh profile; returns the context and its first page. */
export async function launchBrowser(viewport = { width: 1280, height: 860 }) {
  const profile = mkdtempSync(join(tmpdir(), "qn-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: CHROMIUM_ARGS,
    viewport,
    screen: { width: viewport.width, height: viewport.height },
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  return {
    context,
    page,
    errors,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** A busy machine: the page's processor runs six times slower, and every save is held on its way
 *  to the host until `settled()`, which lets the held ones go newest first (as a loaded host
 *  answering on several threads may take overlapping saves) and returns once none has been on
 *  its way for half a second. */
export async function busyMachine(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 6 });
  const pause = (ms) => new Promise((done) => setTimeout(done, ms));
  let held = [];
  let open = 0;
  await page.route("**/__ipc/save_note", (route) => {
    open++;
    held.push(route);
  });
  async function settled(ms = 20000) {
    const end = Date.now() + ms;
    let quietSince = Date.now();
    for (;;) {
      const batch = held.reverse();
      held = [];
      for (const r of batch) {
        // a page closed meanwhile takes no answer
        r.fetch()
          .then((response) => r.fulfill({ response }))
          .catch(() => {})
          .finally(() => open--);
        await pause(50);
      }
      if (open > 0) quietSince = Date.now();
      else if (Date.now() - quietSince >= 500) return;
      if (Date.now() > end) throw new Error("the saves on their way were not answered");
      await pause(50);
    }
  }
  return { settled };
}

/** A complete fixture: data folder, host, browser; `close` tears all of it down. */
export async function openApp(seed = async () => {}, viewport) {
  const data = isolatedEnv();
  await seed(data.env);
  const host = await startHost(data.env);
  const browser = await launchBrowser(viewport);
  await browser.page.goto(host.url);
  return {
    ...data,
    host,
    page: browser.page,
    errors: browser.errors,
    close: async () => {
      await browser.close();
      host.stop();
      data.cleanup();
    },
  };
}

/** Opens the card with `title` from Home and waits for the page editor's text. */
export async function openCard(page, title) {
  await page.locator('[data-testid="note-card"]', { hasText: title }).first().click();
  await page.locator(".ProseMirror").first().waitFor();
}

export const cardTitles = (page) => page.locator('[data-testid="card-title"]').allInnerTexts();

/** Finds the settings file the host writes (documents root + settings.json). */
export function readSettings(home) {
  for (const candidate of [join(home, "Documents/Quillnest/settings.json")]) {
    if (existsSync(candidate)) return JSON.parse(readFileSync(candidate, "utf8"));
  }
  return null;
}

/**
 * Where tests leave their screenshots: build/screenshots of this tree (QN_SCREENSHOTS names
 * another folder), never the folder of a host built elsewhere that QN_BUILD points at.
 */
export function screenshotDir() {
  const dir = process.env.QN_SCREENSHOTS ?? join(ROOT, "build/screenshots");
  mkdirSync(dir, { recursive: true });
  return dir;
}

/** The notes folder of a data folder, a note's file text by id, and the note file names there. */
export const notesDir = (home) => join(home, "Documents/Quillnest/notes");
export const noteFile = (home, id) => readFileSync(join(notesDir(home), `${id}.md`), "utf8");
export const noteFiles = (home) => (existsSync(notesDir(home)) ? readdirSync(notesDir(home)).filter((f) => f.endsWith(".md")) : []);

/** Polls `check` until it answers something truthy (and answers that), or fails after `ms` naming `what`. */
export async function until(check, what, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
