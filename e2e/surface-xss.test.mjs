// Script-injection payloads as page bodies and as pasted HTML in the editing surface (Chromium):
// none of them runs, nothing executable reaches the page, and the text around them survives.
// The test page allows inline script on purpose, and a control payload proves it would run.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { missingPrerequisite } from "./support/harness.mjs";
import { openTestPages, pageUrl, testPagesMissing } from "./support/testPages.mjs";

const missing = (await missingPrerequisite()) ?? testPagesMissing();
if (missing) throw new Error(`end-to-end tests cannot run: ${missing}`);

describe("editing surface safety", () => {
  it("runs no payload from a body or a paste and keeps the text", async () => {
    const app = await openTestPages();
    try {
      const { page } = app;
      const opened = [];
      await page.route("**/__ipc/open_external", (route) => {
        opened.push(route.request().postData());
        route.fulfill({ status: 200, contentType: "application/json", body: "null" });
      });
      await page.goto(pageUrl(app, "/", { xss: "1" }));
      await page.waitForFunction(() => window.__surface?.xss, null, { timeout: 120000 });
      const report = await page.evaluate(() => window.__surface.xss);
      assert.equal(report.control, true, "inline handlers run on the test page (the control)");
      assert.equal(report.ran, undefined, `payload ${report.ran} ran`);
      assert.deepEqual(report.dangerous, []);
      assert.deepEqual(report.lostText, []);
      assert.ok(report.cases >= 20);
      for (const body of opened) assert.doesNotMatch(body ?? "", /javascript|data:text/i);
    } finally {
      await app.close();
    }
  });
});
