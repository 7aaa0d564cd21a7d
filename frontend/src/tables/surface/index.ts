// What tables and charts add to the editing surface.
import type { AnyExtension } from "@tiptap/core";
import { FormulaCells } from "./formulaCells";
import "./formulaCells.css";

export function tableExtensions(): AnyExtension[] {
  return [FormulaCells];
}
