// The pages a body links to: every "](quillnest://ID)" in order of first appearance, the id
// percent-decoded, each once, the page itself left out.
const PAGE_LINK = /\]\(quillnest:\/\/([^)\s]+)\)/gi;

export function outgoingLinkIds(body: string, selfId: string | null): string[] {
  const seen = new Set<string>();
  for (const match of body.matchAll(PAGE_LINK)) {
    let id = match[1];
    try {
      id = decodeURIComponent(id);
    } catch {
      /* a malformed escape stays as written */
    }
    if (id !== selfId) seen.add(id);
  }
  return [...seen];
}
