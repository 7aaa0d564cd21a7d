// The page sidebar against the host's browser mode: the preset GIFs of the Media tab are part
// of the served front end, each under /app-gifs/ and its percent-encoded file name.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { ROOT, missingPrerequisite, openApp, pageInput, saveNote } from "./support/harness.mjs";

const missing = await missingPrerequisite();
if (missing) throw new Error(`end-to-end tests cannot run: ${missing}`);

const PRESETS = [
  "Dance Dancing GIF.gif",
  "Dance Party Dancing GIF.gif",
  "Excited Happy Birthday GIF.gif",
  "gif.gif",
  "Goat Bleating GIF.gif",
  "Happy Cat GIF.gif",
  "Party Congrats GIF.gif",
];

describe("Preset GIFs", () => {
  it("are served under /app-gifs/ by their encoded names, as the drawn files", async () => {
    const app = await openApp();
    try {
      const fetchIn = (path) =>
        app.page.evaluate(async (p) => {
          const res = await fetch(p);
          return { status: res.status, bytes: Array.from(new Uint8Array(await res.arrayBuffer())) };
        }, path);
      for (const name of PRESETS) {
        const res = await fetchIn(`/app-gifs/${encodeURIComponent(name)}`);
        assert.equal(res.status, 200, name);
        const bytes = Buffer.from(res.bytes);
        assert.equal(bytes.subarray(0, 6).toString("latin1"), "GIF89a", name);
        assert.deepEqual(bytes, readFileSync(join(ROOT, "app-gifs", name)), name);
      }
      const absent = await fetchIn(`/app-gifs/${encodeURIComponent("Not There.gif")}`);
      assert.notEqual(absent.status, 200);
    } finally {
      await app.close();
    }
  });
});

describe("Tools tab", () => {
  it("asks for a selection, then redacts the selected paragraph with X's in the saved file", async () => {
    let id;
    const app = await openApp(async (env) => {
      id = (await saveNote(env, pageInput("Secret page", { body: "Keep secret words here" }))).id;
    });
    try {
      const { page } = app;
      await page.locator('[data-testid="note-card"]', { hasText: "Secret page" }).first().click();
      await page.locator(".ProseMirror").waitFor();
      await page.getByRole("button", { name: "Tools", exact: true }).click();
      await page.getByRole("button", { name: "Redact XXX" }).click();
      await page.getByText("Select some text in the note first, then click Redact.").waitFor();
      await page.locator(".ProseMirror p", { hasText: "Keep secret" }).click({ clickCount: 3 });
      await page.getByRole("button", { name: "Redact XXX" }).click();
      await page.keyboard.press("Control+s");
      const file = join(app.home, "Documents/Quillnest/notes", `${id}.md`);
      const end = Date.now() + 6000;
      let text = "";
      while (Date.now() < end && !(text = readFileSync(file, "utf8")).includes("XXXX XXXXXX XXXXX XXXX")) await new Promise((r) => setTimeout(r, 100));
      assert.match(text, /XXXX XXXXXX XXXXX XXXX/);
      assert.doesNotMatch(text, /secret/);
    } finally {
      await app.close();
    }
  });
});
