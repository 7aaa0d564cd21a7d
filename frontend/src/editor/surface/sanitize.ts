// Pasted HTML is cleaned before the editor reads it: no script, handler, frame, object, form or
// style sheet survives, and links keep only the schemes a body may carry.
import DOMPurify from "dompurify";
import { isAllowedHref } from "../markdown/schema";

const FORBID_TAGS = ["script", "style", "iframe", "frame", "frameset", "object", "embed", "form", "input", "button", "textarea", "select", "link", "meta", "base", "svg", "math", "template", "noscript"];

export function cleanPastedHtml(html: string): string {
  const purify = DOMPurify(window);
  purify.addHook("afterSanitizeAttributes", (node) => {
    if (node instanceof Element) {
      const href = node.getAttribute("href");
      if (href !== null && !isAllowedHref(href)) node.removeAttribute("href");
      const src = node.getAttribute("src");
      if (src !== null && /^\s*data:/i.test(src) && !/^\s*data:image\//i.test(src)) node.removeAttribute("src");
    }
  });
  return purify.sanitize(html, { FORBID_TAGS, FORBID_ATTR: ["srcset", "formaction", "xlink:href"], ALLOW_DATA_ATTR: true });
}
