// The page's variables as listed in the Tools tab: one row per distinct name, in order of first
// appearance, with how many copies the page holds.
import type { Node } from "@tiptap/pm/model";

export interface VariableRow {
  name: string;
  count: number;
}

export function listVariables(doc: Node): { total: number; rows: VariableRow[] } {
  const counts = new Map<string, number>();
  let total = 0;
  doc.descendants((node) => {
    if (node.type.name !== "variable") return true;
    const name = String(node.attrs.name);
    counts.set(name, (counts.get(name) ?? 0) + 1);
    total++;
    return false;
  });
  return { total, rows: [...counts].map(([name, count]) => ({ name, count })) };
}
