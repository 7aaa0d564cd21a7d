// The extensions of the editing surface, in their order: the body schema (with a code block
// coloured by lowlight and resizable tables), then the surface's own behaviour.
import type { AnyExtension } from "@tiptap/core";
import { Table } from "@tiptap/extension-table";
import { bodyExtensions } from "../markdown";
import { ColouredCodeBlock } from "./codeColouring";
import { WritingRules } from "./writingRules";
import { Find } from "./find";
import { EmptyPlaceholder } from "./placeholder";
import { createShortcuts } from "./shortcuts";
import { createLinkOpening } from "./links";
import { createPaste } from "./paste";
import { createTriggers } from "./triggers";
import { VariableRename } from "./variables";
import { viewedNodes } from "./nodeViews";
import { BlockEnd } from "./blockEnd";
import { InlineCodeColouring } from "./inlineCode";
import { ListMarkers } from "./listMarkers";
import { LoadGuard } from "./loadGuard";
import { HiddenSelection } from "./hiddenSelection";
import { createPictureCopy } from "./pictureCopy";
import { createSpreadsheetDrop } from "./spreadsheetDrop";
import { defaultContext, type ContextRef } from "./context";
import { tableExtensions, tableNodeViews } from "../../tables/surface";
import { diagramExtensions, diagramNodeViews } from "../../diagram/surface";

export { PLACEHOLDER } from "./placeholder";

export interface SurfaceHooks {
  ctx: ContextRef;
  openFind: (replace: boolean) => void;
  editLink: () => void;
  /** Keys for an open caret menu; true when used. */
  menuKey: (event: KeyboardEvent) => boolean;
}

export function defaultHooks(): SurfaceHooks {
  return { ctx: { current: defaultContext() }, openFind: () => {}, editLink: () => {}, menuKey: () => false };
}

export function surfaceExtensions(hooks: SurfaceHooks = defaultHooks()): AnyExtension[] {
  return [
    ...bodyExtensions({
      replace: [
        ColouredCodeBlock.configure({ enableTabIndentation: false }),
        Table.configure({ resizable: true, cellMinWidth: 60 }),
        ...viewedNodes(hooks.ctx),
        ...tableNodeViews(),
        ...diagramNodeViews(hooks.ctx),
      ],
    }),
    LoadGuard,
    HiddenSelection,
    WritingRules,
    BlockEnd,
    InlineCodeColouring,
    ListMarkers,
    ...tableExtensions(),
    ...diagramExtensions(),
    createShortcuts({ openFind: (r) => hooks.openFind(r), editLink: () => hooks.editLink() }),
    createLinkOpening(hooks.ctx),
    EmptyPlaceholder,
    createTriggers({ slashEnabled: () => hooks.ctx.current.slashMenu, onKey: (e) => hooks.menuKey(e) }),
    VariableRename,
    Find,
    createPaste(hooks.ctx),
    createPictureCopy(hooks.ctx),
    createSpreadsheetDrop(hooks.ctx),
  ];
}
