// Drives the app inside the desktop window: opens the seeded page from Home, types into the
// body, waits until the page is saved, exports a PDF from the page (Ctrl+Shift+P) and, back on
// Home, from the card's Download menu. What it saw goes into the note "desktop-smoke-result",
// one "name = value" line each; the shell script checks the files on disk.
import { getNote, listNotes, saveNote } from "../src/api";

export const SEEDED_TITLE = "Desktop smoke page";
export const TYPED = " typed in WebKitGTK";
const RESULT_TITLE = "desktop-smoke-result";

const pause = (ms: number) => new Promise((r) => setTimeout(r, ms));

async function until<T>(check: () => T | null | undefined | false | Promise<T | null | undefined | false>, what: string, ms = 30000): Promise<T> {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await pause(100);
  }
}

const card = () => [...document.querySelectorAll<HTMLElement>('[data-testid="note-card"]')].find((el) => el.textContent?.includes(SEEDED_TITLE));

function notice(pattern: RegExp): string | null {
  for (const el of document.querySelectorAll('[role="status"]')) {
    const m = pattern.exec(el.textContent ?? "");
    if (m) return m[1];
  }
  return null;
}

function menuItem(menu: string, text: string): HTMLElement | undefined {
  return [...document.querySelectorAll<HTMLElement>(`[data-testid="${menu}"] [role="menuitem"]`)].find((el) => el.textContent?.includes(text));
}

export async function runDesktopSmoke(): Promise<void> {
  const lines: string[] = [];
  const note = (name: string, value: string) => lines.push(`${name} = ${value.replace(/\s+/g, " ")}`);
  try {
    (await until(card, "the seeded card on Home")).click();
    const prose = await until(() => document.querySelector<HTMLElement>(".ProseMirror"), "the editor");
    const id = await until(() => document.querySelector('[data-testid="editor-panel"]')?.getAttribute("data-note-id"), "the page id");
    await pause(300);
    prose.focus();
    // the caret after the body's last character, as a click at the end of the text puts it
    const walker = document.createTreeWalker(prose, NodeFilter.SHOW_TEXT);
    let lastText: Text | null = null;
    while (walker.nextNode()) lastText = walker.currentNode as Text;
    if (!lastText) throw new Error("the body shows no text");
    getSelection()!.collapse(lastText, lastText.length);
    await pause(100);
    document.execCommand("insertText", false, TYPED);
    note("typed", String(prose.textContent?.includes(TYPED.trim())));
    await until(async () => (await getNote(id)).body.includes(TYPED.trim()), "the auto-save");
    note("saved", "true");

    window.dispatchEvent(new KeyboardEvent("keydown", { key: "P", code: "KeyP", ctrlKey: true, shiftKey: true, bubbles: true, cancelable: true }));
    note("page_pdf", await until(() => notice(/^PDF saved to (.+)$/), "the page's PDF", 90000));

    document.querySelector<HTMLElement>('button[aria-label="Back to Home"]')!.click();
    const homeCard = await until(card, "Home again");
    homeCard.parentElement!.querySelector<HTMLElement>('button[aria-label="More actions"]')!.click();
    (await until(() => menuItem("card-menu", "Download"), "the card's Download entry")).click();
    (await until(() => menuItem("download-menu", ".pdf"), "the PDF format")).click();
    note("home_pdf", await until(() => notice(/^Saved (.+\.pdf)$/), "Home's PDF", 90000));
    note("status", "done");
  } catch (error) {
    note("status", `failed: ${error instanceof Error ? error.message : String(error)}`);
  }
  const existing = (await listNotes().catch(() => [])).find((n) => n.title === RESULT_TITLE);
  await saveNote({
    id: existing?.id ?? null,
    title: RESULT_TITLE,
    subject: "",
    tags: [],
    language: "en",
    font: "Inter",
    favorite: false,
    wrap: true,
    preview: false,
    sidebar: "",
    cursor: 0,
    body: lines.join("\n\n"),
  });
}
