// The extensions of the editing surface, in their order: the body schema (with a code block
// coloured by lowlight and resizable tables), then the surface's own behaviour.
import type { AnyExtension } from "@tiptap/core";
import CodeBlockLowlight from "@tiptap/extension-code-block-lowlight";
import { Table } from "@tiptap/extension-table";
import Placeholder from "@tiptap/extension-placeholder";
import { bodyExtensions } from "../markdown";
import { lowlight } from "./lowlight";
import { WritingRules } from "./writingRules";
import { Find } from "./find";
import { tableExtensions, tableNodeViews } from "../../tables/surface";

export const PLACEHOLDER = "Start writing — press / for blocks";

export interface SurfaceExtensionOptions {
  /** Behaviour added between the schema and the placeholder (writing rules, menus, find…). */
  behaviour?: AnyExtension[];
}

export function surfaceExtensions(options: SurfaceExtensionOptions = {}): AnyExtension[] {
  return [
    ...bodyExtensions({
      replace: [
        CodeBlockLowlight.configure({ lowlight, defaultLanguage: null, enableTabIndentation: false }),
        Table.configure({ resizable: true, cellMinWidth: 60 }),
        ...tableNodeViews(),
      ],
    }),
    WritingRules,
    ...tableExtensions(),
    ...(options.behaviour ?? []),
    Placeholder.configure({ placeholder: PLACEHOLDER }),
    Find,
  ];
}
