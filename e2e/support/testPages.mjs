// The test-only pages (frontend/e2e-pages, built by `vite build -c vite.e2e.config.ts` into
// build/e2e-web) served by `quillnest serve` in place of the app's bundle.
import { existsSync } from "node:fs";
import { join } from "node:path";
import { ROOT, isolatedEnv, launchBrowser, startHost } from "./harness.mjs";

export const E2E_WEB = process.env.QN_E2E_WEB ?? join(ROOT, "build/e2e-web");

/** The address of a test page with query parameters, e.g. pageUrl(app, "/", { id }). */
export function pageUrl(app, path = "/", params = {}) {
  const url = new URL(path, app.host.origin);
  for (const [k, v] of Object.entries(params)) url.searchParams.set(k, v);
  return url.href;
}

export function testPagesMissing() {
  return existsSync(join(E2E_WEB, "index.html")) ? null : `${E2E_WEB} is not built (npx vite build -c vite.e2e.config.ts)`;
}

/** Data folder, host serving the test pages, and a browser; `close` tears all of it down. */
export async function openTestPages(seed = async () => {}, viewport) {
  const data = isolatedEnv();
  data.env.QUILLNEST_WEB_ROOT = E2E_WEB;
  const ctx = await seed(data.env);
  const host = await startHost(data.env);
  const browser = await launchBrowser(viewport);
  // the first visit trades the host's token for the session; later addresses are plain
  await browser.page.goto(host.url);
  return {
    ...data,
    ctx,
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
