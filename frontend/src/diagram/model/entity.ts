// Entities edited as text: the name on the first line, then one field per line written as an
// optional "PK"/"FK", the name and ": type".
import { entityHeight } from "../../editor/markdown/records";
import type { DNode, EntityField } from "./types";

export function fieldLine(f: EntityField): string {
  const head = (f.key ? f.key + " " : "") + f.name;
  return f.type ? `${head}: ${f.type}` : head;
}

export function entityText(n: DNode): string {
  return [n.text, ...(n.fields ?? []).map(fieldLine)].join("\n");
}

export function readEntityText(text: string): { name: string; fields: EntityField[] } {
  const lines = text.split(/\r?\n/);
  const name = (lines[0] ?? "").trim();
  const fields: EntityField[] = [];
  for (const raw of lines.slice(1)) {
    let line = raw.trim();
    if (!line) continue;
    let key: EntityField["key"] = "";
    const m = /^(pk|fk)(\s+|$)/i.exec(line);
    if (m) {
      key = m[1].toUpperCase() as "PK" | "FK";
      line = line.slice(m[0].length);
    }
    const colon = line.indexOf(":");
    const fname = (colon < 0 ? line : line.slice(0, colon)).trim();
    const type = colon < 0 ? "" : line.slice(colon + 1).trim();
    fields.push({ key, name: fname, type });
  }
  return { name, fields };
}

export function applyEntityText(n: DNode, text: string): DNode {
  const { name, fields } = readEntityText(text);
  return { ...n, text: name, fields, h: entityHeight(fields.length) };
}
