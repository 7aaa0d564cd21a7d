// A small XML reader for the parts of office packages. Elements keep their local names and
// attributes by local name; a document type declaration is skipped without reading its
// entities, and nesting deeper than MAX_XML_DEPTH fails instead of exhausting the stack.

export interface XmlElement {
  name: string;
  attrs: Record<string, string>;
  children: XmlNode[];
}
export type XmlNode = XmlElement | string;

export const MAX_XML_DEPTH = 512;

const ENTITIES: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'" };

function decodeEntities(text: string): string {
  if (!text.includes("&")) return text;
  return text.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);/g, (whole, ref: string) => {
    if (ref[0] === "#") {
      const code = ref[1] === "x" || ref[1] === "X" ? parseInt(ref.slice(2), 16) : parseInt(ref.slice(1), 10);
      return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : "";
    }
    return ENTITIES[ref] ?? whole;
  });
}

function localName(qname: string): string {
  const colon = qname.indexOf(":");
  return colon < 0 ? qname : qname.slice(colon + 1);
}

const ATTR = /([^\s=/>]+)\s*=\s*("([^"]*)"|'([^']*)')/g;

/** Parses XML text into its root element; throws the given message when the text is not XML. */
export function parseXml(text: string, damaged = "The file is damaged (its XML couldn't be read)."): XmlElement {
  const root: XmlElement = { name: "#document", attrs: {}, children: [] };
  const stack: XmlElement[] = [root];
  let i = 0;
  const n = text.length;
  while (i < n) {
    const lt = text.indexOf("<", i);
    if (lt < 0) {
      addText(stack[stack.length - 1], text.slice(i));
      break;
    }
    if (lt > i) addText(stack[stack.length - 1], text.slice(i, lt));
    const c = text.charCodeAt(lt + 1);
    if (c === 63 /* ? */) {
      const end = text.indexOf("?>", lt + 2);
      if (end < 0) throw new Error(damaged);
      i = end + 2;
    } else if (c === 33 /* ! */) {
      if (text.startsWith("<!--", lt)) {
        const end = text.indexOf("-->", lt + 4);
        if (end < 0) throw new Error(damaged);
        i = end + 3;
      } else if (text.startsWith("<![CDATA[", lt)) {
        const end = text.indexOf("]]>", lt + 9);
        if (end < 0) throw new Error(damaged);
        stack[stack.length - 1].children.push(text.slice(lt + 9, end));
        i = end + 3;
      } else {
        // A document type declaration, with an internal subset in brackets: skipped whole.
        let j = lt + 2;
        let depth = 0;
        for (; j < n; j++) {
          const ch = text[j];
          if (ch === "[") depth++;
          else if (ch === "]") depth--;
          else if (ch === ">" && depth <= 0) break;
        }
        if (j >= n) throw new Error(damaged);
        i = j + 1;
      }
    } else if (c === 47 /* / */) {
      const end = text.indexOf(">", lt + 2);
      if (end < 0) throw new Error(damaged);
      const name = localName(text.slice(lt + 2, end).trim());
      if (stack.length <= 1) throw new Error(damaged);
      const open = stack.pop()!;
      if (open.name !== name) throw new Error(damaged);
      i = end + 1;
    } else {
      let end = lt + 1;
      let quote = 0;
      for (; end < n; end++) {
        const ch = text.charCodeAt(end);
        if (quote) {
          if (ch === quote) quote = 0;
        } else if (ch === 34 || ch === 39) quote = ch;
        else if (ch === 62) break;
      }
      if (end >= n) throw new Error(damaged);
      const selfClosing = text.charCodeAt(end - 1) === 47;
      const inner = text.slice(lt + 1, selfClosing ? end - 1 : end);
      const space = inner.search(/\s/);
      const qname = space < 0 ? inner : inner.slice(0, space);
      const el: XmlElement = { name: localName(qname), attrs: {}, children: [] };
      if (space >= 0) {
        ATTR.lastIndex = space;
        let m: RegExpExecArray | null;
        while ((m = ATTR.exec(inner))) el.attrs[localName(m[1])] = decodeEntities(m[3] ?? m[4] ?? "");
      }
      stack[stack.length - 1].children.push(el);
      if (!selfClosing) {
        if (stack.length > MAX_XML_DEPTH) throw new Error("This file is nested too deeply to be imported.");
        stack.push(el);
      }
      i = end + 1;
    }
  }
  const top = root.children.find((c): c is XmlElement => typeof c !== "string");
  if (!top) throw new Error(damaged);
  return top;
}

function addText(parent: XmlElement, raw: string): void {
  parent.children.push(decodeEntities(raw));
}

/** The child elements of an element, optionally only those of one local name. */
export function kids(el: XmlElement | undefined, name?: string): XmlElement[] {
  if (!el) return [];
  const out: XmlElement[] = [];
  for (const c of el.children) if (typeof c !== "string" && (name === undefined || c.name === name)) out.push(c);
  return out;
}

/** The first child element of that name. */
export function kid(el: XmlElement | undefined, name: string): XmlElement | undefined {
  if (!el) return undefined;
  for (const c of el.children) if (typeof c !== "string" && c.name === name) return c;
  return undefined;
}

/** Every descendant element of that name, in document order. */
export function descendants(el: XmlElement, name: string): XmlElement[] {
  return preorder(el).filter((e) => e !== el && e.name === name);
}

function preorder(el: XmlElement): XmlElement[] {
  const out: XmlElement[] = [];
  const stack: XmlElement[] = [el];
  while (stack.length) {
    const cur = stack.pop()!;
    out.push(cur);
    const children = kids(cur);
    for (let k = children.length - 1; k >= 0; k--) stack.push(children[k]);
  }
  return out;
}

/** All text below an element, concatenated. */
export function textOf(el: XmlElement, textName?: string): string {
  let out = "";
  const stack: XmlNode[] = [el];
  while (stack.length) {
    const cur = stack.pop()!;
    if (typeof cur === "string") continue;
    if (textName === undefined || cur.name === textName) {
      for (const c of cur.children) if (typeof c === "string") out += c;
    }
    for (let k = cur.children.length - 1; k >= 0; k--) if (typeof cur.children[k] !== "string") stack.push(cur.children[k]);
  }
  return out;
}
