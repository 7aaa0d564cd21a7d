// @vitest-environment node
import { expect, test } from "vitest";
import { importDocument } from "./index";
import { fileOf, fixture, recordingSaver } from "./testSupport";

test("a presentation written by pandoc: title slide, titles, nested bullets, plain text and a table", async () => {
  const r = await importDocument(fileOf("slides.pptx", fixture("slides.pptx")), recordingSaver().save);
  expect(r).toEqual({
    body: [
      "## Neighbourhood Library",
      "## Opening Hours\n\n- Weekdays from nine until six\n- Saturdays from ten until four\n    - Closed on public holidays",
      "## Reading Circle\n\nThe reading circle meets every second Thursday in the back room.\n\n- Bring a favourite poem\n- Tea and biscuits are provided",
      "## Borrowing Figures\n\n| Month | Books | Films |\n| --- | --- | --- |\n| March | 412 | 57 |\n| April | 398 | 61 |",
    ].join("\n\n---\n\n"),
    warnings: [],
  });
});

test("the same presentation saved in the older format keeps its slide text", async () => {
  const r = await importDocument(fileOf("slides.ppt", fixture("slides.ppt")), recordingSaver().save);
  expect(r.warnings).toEqual(["Older .ppt files come in as slide text only (no images or layout)."]);
  expect(r.body.split("\n\n---\n\n").map((s) => s.split("\n")[0])).toEqual(["## Neighbourhood Library", "## Opening Hours", "## Reading Circle", "## Borrowing Figures"]);
  expect(r.body).toContain("- Saturdays from ten until four\n- Closed on public holidays");
});
