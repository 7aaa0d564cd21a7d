// The heading every exported page starts with: the title (or "Untitled") and, when there is
// one, a meta line of the subject and the tags. Only "&", "<" and ">" are escaped.

export function escapeHtml(text: string): string {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

export function exportTitle(title: string | null | undefined): string {
  return (title ?? "").trim() || "Untitled";
}

/** The subject and the tags as one line: tags written "#tag" joined by two blanks, subject and
 *  tags joined by "   ·   "; empty when there are neither. */
export function metaLine(subject: string | null | undefined, tags: readonly string[] | null | undefined): string {
  const tagText = (tags ?? [])
    .map((t) => t.replace(/^[#$]+/, ""))
    .filter((t) => t !== "")
    .map((t) => `#${t}`)
    .join("  ");
  return [(subject ?? "").trim(), tagText].filter((p) => p !== "").join("   ·   ");
}

/** The h1 and, when non-empty, the meta paragraph; `metaClass` adds the "print-meta" class. */
export function pageHeaderHtml(
  page: { title?: string | null; subject?: string | null; tags?: readonly string[] | null },
  options: { metaClass: boolean },
): string {
  const meta = metaLine(page.subject, page.tags);
  const h1 = `<h1>${escapeHtml(exportTitle(page.title))}</h1>`;
  if (!meta) return h1;
  const cls = options.metaClass ? ' class="print-meta"' : "";
  return `${h1}<p${cls} style="color:#64748b;font-size:10pt;">${escapeHtml(meta)}</p>`;
}
