// Opening links: a plain click when read-only, Ctrl/Cmd+click when editable, or a middle click.
// Page links open through the page editor; everything else only through the host's
// open_external rule. The browser never follows a link in the page by itself.
import { Extension, type Editor } from "@tiptap/core";
import { askText } from "../../shell/dialogs";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import type { ContextRef } from "./context";
import { isAllowedHref } from "../markdown/schema";

export type LinkTarget = { kind: "none" } | { kind: "page"; id: string } | { kind: "external"; url: string };

const PAGE_PREFIX = "quillnest://";

/** Where activating a link with this href goes. */
export function linkTarget(href: string | null | undefined): LinkTarget {
  const h = (href ?? "").trim();
  if (!h || h.startsWith("#")) return { kind: "none" };
  if (h.toLowerCase().startsWith(PAGE_PREFIX)) {
    let id = h.slice(PAGE_PREFIX.length);
    try {
      id = decodeURIComponent(id);
    } catch {
      /* kept as written */
    }
    return id ? { kind: "page", id } : { kind: "none" };
  }
  if (/^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(h)) return isAllowedHref(h) ? { kind: "external", url: h } : { kind: "none" };
  if (/^[^\s/@]+@[^\s/@]+\.[^\s/@]+$/.test(h) && h.indexOf("@") === h.lastIndexOf("@")) return { kind: "external", url: `mailto:${h}` };
  return { kind: "external", url: `https://${h}` };
}

export function openLink(href: string | null, ctx: ContextRef): void {
  const t = linkTarget(href);
  if (t.kind === "page") ctx.current.onOpenPage(t.id);
  else if (t.kind === "external") {
    ctx.current.openExternal(t.url).catch((e: unknown) => ctx.current.onError(`Couldn't open the link: ${reasonText(e)}`));
  }
}

export function reasonText(e: unknown): string {
  if (typeof e === "string") return e;
  if (e instanceof Error) return e.message;
  if (e && typeof e === "object" && typeof (e as { message?: unknown }).message === "string") return (e as { message: string }).message;
  return String(e);
}

export function createLinkOpening(ctx: ContextRef) {
  return Extension.create({
    name: "linkOpening",
    addProseMirrorPlugins() {
      const editor = this.editor;
      const anchorOf = (event: Event) => (event.target as Element | null)?.closest?.("a[href]") as HTMLAnchorElement | null;
      return [
        new Plugin({
          key: new PluginKey("linkOpening"),
          props: {
            handleDOMEvents: {
              click: (_view, event) => {
                const a = anchorOf(event);
                if (!a) return false;
                event.preventDefault();
                const primary = event.ctrlKey || event.metaKey;
                if (event.button === 0 && (!editor.isEditable || primary)) {
                  openLink(a.getAttribute("href"), ctx);
                  return true;
                }
                return false;
              },
              auxclick: (_view, event) => {
                const a = anchorOf(event);
                if (!a) return false;
                event.preventDefault();
                if (event.button === 1) openLink(a.getAttribute("href"), ctx);
                return true;
              },
            },
          },
        }),
      ];
    },
  });
}

/** Ctrl+K: asks for the link's address; an empty answer removes the link over the linked run. */
export async function promptLink(editor: Editor): Promise<void> {
  const current = editor.getAttributes("link").href as string | undefined;
  const editing = typeof current === "string" && current !== "";
  const answer = await askText({
    title: editing ? "Edit link" : "Insert link",
    message: editing ? "Leave the URL empty to remove the link." : undefined,
    label: "Link URL",
    placeholder: "https://example.com",
    initial: editing ? current : "https://",
    selectText: true,
    confirmLabel: editing ? "Save" : "Insert",
  });
  if (answer === null || editor.isDestroyed) return;
  const href = answer.trim();
  const chain = editor.chain().focus().extendMarkRange("link");
  if (!href) chain.unsetLink().run();
  else if (editor.state.selection.empty && !editing) chain.insertContent({ type: "text", text: href, marks: [{ type: "link", attrs: { href } }] }).run();
  else chain.setLink({ href }).run();
}
