// The table of every shortcut (it documents them; the handlers live with the views that own
// each action) and the functions that turn its Windows-style key texts into labels.

export type ShortcutGroup = "Global" | "Editor" | "Formatting" | "Find & Replace" | "Diagram";
export const SHORTCUT_GROUPS: ShortcutGroup[] = ["Global", "Editor", "Formatting", "Find & Replace", "Diagram"];

export interface Shortcut {
  id: string;
  label: string;
  keys: string[];
  group: ShortcutGroup;
}

const row = (id: string, label: string, keys: string[], group: ShortcutGroup): Shortcut => ({ id, label, keys, group });

export const SHORTCUTS: Shortcut[] = [
  row("newNote", "New note", ["Ctrl+N"], "Global"),
  row("newFolder", "New notebook (Home, Quillnotebook view)", ["Ctrl+N"], "Global"),
  row("newPage", "New page (inside a notebook)", ["Ctrl+N"], "Editor"),
  row("newWindow", "New window", ["Ctrl+Shift+N"], "Global"),
  row("settings", "Open Settings (Home)", ["Ctrl+,"], "Global"),
  row("clearSearch", "Clear search (Home)", ["Esc"], "Global"),
  row("typeToSearch", "Search notes (Home)", ["Start typing"], "Global"),
  row("subjectsView", "Browse by subject (Home)", ["Ctrl+Shift+F"], "Global"),
  row("foldersView", "Switch Quillnest / Quillnotebook (Home)", ["Ctrl+Shift+D", "Click the title"], "Global"),
  row("graphView", "Graph view (Home)", ["Ctrl+G"], "Global"),
  row("graphPlay", "Play / pause the graph timeline (graph view)", ["Space"], "Global"),
  row("shortcutHelp", "Keyboard shortcuts", ["Ctrl+/"], "Global"),
  row("zoomIn", "Zoom in", ["Ctrl+=", "Ctrl+Scroll up", "Pinch out"], "Global"),
  row("zoomOut", "Zoom out", ["Ctrl+-", "Ctrl+Scroll down", "Pinch in"], "Global"),
  row("zoomReset", "Reset zoom (100%)", ["Ctrl+0"], "Global"),
  row("save", "Save note", ["Ctrl+S"], "Editor"),
  row("exit", "Close note / cancel dialog", ["Esc", "Ctrl+W", "Mouse Back"], "Editor"),
  row("preview", "Toggle Preview / Edit", ["Ctrl+P"], "Editor"),
  row("exportPdf", "Export PDF", ["Ctrl+Shift+P"], "Editor"),
  row("sidebar", "Elements / Images sidebar", ["Ctrl+\\"], "Editor"),
  row("link", "Insert / edit link", ["Ctrl+K"], "Editor"),
  row("quickOpen", "Quick switch: open a page or notebook", ["Ctrl+O"], "Editor"),
  row("pageLink", "Link to a page or notebook", ["[[ then type a name"], "Editor"),
  row("slashMenu", "Insert block menu", ["/ on an empty line"], "Editor"),
  row("undo", "Undo", ["Ctrl+Z"], "Formatting"),
  row("redo", "Redo", ["Ctrl+Shift+Z", "Ctrl+Y"], "Formatting"),
  row("h1", "Heading 1", ["Ctrl+1", "Ctrl+Alt+1"], "Formatting"),
  row("h2", "Heading 2", ["Ctrl+2", "Ctrl+Alt+2"], "Formatting"),
  row("h3", "Heading 3", ["Ctrl+3", "Ctrl+Alt+3"], "Formatting"),
  row("bold", "Bold", ["Ctrl+B"], "Formatting"),
  row("italic", "Italic", ["Ctrl+I"], "Formatting"),
  row("underline", "Underline", ["Ctrl+U"], "Formatting"),
  row("strike", "Strikethrough", ["Ctrl+Shift+S", "Ctrl+Shift+X"], "Formatting"),
  row("highlight", "Highlight", ["Ctrl+Shift+H"], "Formatting"),
  row("inlineCode", "Inline code", ["Ctrl+E"], "Formatting"),
  row("bulletList", "Bullet list", ["Ctrl+Shift+8"], "Formatting"),
  row("orderedList", "Numbered list", ["Ctrl+Shift+7"], "Formatting"),
  row("taskList", "Task list", ["Ctrl+Shift+9"], "Formatting"),
  row("quote", "Quote", ["Ctrl+Shift+B"], "Formatting"),
  row("codeBlock", "Code block", ["Ctrl+Alt+C"], "Formatting"),
  row("codeExit", "Step out of a code block (line below / above)", ["Ctrl+Enter", "Ctrl+Shift+Enter"], "Formatting"),
  row("indent", "Indent line (at line start) / insert tab", ["Tab"], "Formatting"),
  row("outdent", "Outdent line", ["Shift+Tab", "Backspace at line start"], "Formatting"),
  row("find", "Find in page", ["Ctrl+F"], "Find & Replace"),
  row("replace", "Find & replace", ["Ctrl+H"], "Find & Replace"),
  row("findNext", "Next match", ["Enter"], "Find & Replace"),
  row("findPrev", "Previous match", ["Shift+Enter"], "Find & Replace"),
  row("replaceOne", "Replace current + next (in replace field)", ["Enter"], "Find & Replace"),
  row("dgOpen", "Edit the selected diagram in full screen", ["Enter", "Double-click"], "Diagram"),
  row("dgEdit", "Edit shape / connector text", ["Enter", "F2", "Start typing"], "Diagram"),
  row("dgUndo", "Undo / redo in the diagram", ["Ctrl+Z", "Ctrl+Y"], "Diagram"),
  row("dgCopy", "Copy / cut / paste shapes", ["Ctrl+C", "Ctrl+X", "Ctrl+V"], "Diagram"),
  row("dgDuplicate", "Duplicate selection", ["Ctrl+D"], "Diagram"),
  row("dgSelectAll", "Select all / box select (shapes + connectors)", ["Ctrl+A", "Drag on empty canvas"], "Diagram"),
  row("dgGroup", "Group / ungroup shapes", ["Ctrl+G", "Ctrl+Shift+G"], "Diagram"),
  row("dgLock", "Lock / unlock shapes", ["Ctrl+L"], "Diagram"),
  row("dgAddNext", "Add a connected shape to the right", ["Tab"], "Diagram"),
  row("dgStyle", "Copy / paste style", ["Ctrl+Alt+C", "Ctrl+Alt+V"], "Diagram"),
  row("dgZoomSel", "Zoom to selection", ["Shift+2"], "Diagram"),
  row("dgNudge", "Nudge (Shift = 10 px)", ["Arrow keys"], "Diagram"),
  row("dgDelete", "Delete selection", ["Delete"], "Diagram"),
  row("dgDeleteBlock", "Remove the selected diagram from the page", ["Delete", "Backspace"], "Diagram"),
  row("dgPan", "Pan the canvas", ["Space+drag", "Middle-drag"], "Diagram"),
  row("dgZoom", "Zoom in / out / fit", ["Ctrl+Wheel", "Ctrl+=", "Ctrl+-", "Ctrl+0"], "Diagram"),
  row("dgEsc", "Deselect / back to the page", ["Esc"], "Diagram"),
];

const byId = new Map(SHORTCUTS.map((entry) => [entry.id, entry]));

/** True on Apple desktops (not iPhone or iPad). */
export function isApplePlatform(platform = navigator.platform ?? "", userAgent = navigator.userAgent ?? ""): boolean {
  return (platform.includes("Mac") || userAgent.includes("Mac")) && !/iPhone|iPad/.test(userAgent);
}

/** A key text in this platform's notation ("Ctrl+S" → "⌘S" on Apple platforms). */
export function keyLabel(keys: string, apple = isApplePlatform()): string {
  if (!apple) return keys;
  return keys
    .replace(/Ctrl\+(?=(scroll|wheel))/gi, "⌘ ")
    .replace(/Ctrl\+/g, "⌘")
    .replace(/Shift\+/g, "⇧")
    .replace(/Alt\+/g, "⌥");
}

/** All key texts of an entry, converted, joined with " / ". */
export function shortcutKeys(id: string, apple = isApplePlatform()): string {
  return (byId.get(id)?.keys ?? []).map((k) => keyLabel(k, apple)).join(" / ");
}

/** A tooltip: the label (default: the entry's own) and the entry's first key in parentheses. */
export function withShortcut(id: string, label?: string, apple = isApplePlatform()): string {
  const entry = byId.get(id);
  const text = label ?? entry?.label ?? "";
  const first = entry?.keys[0];
  return first ? `${text} (${keyLabel(first, apple)})` : text;
}

/** The primary modifier of shortcuts: ⌘ on Apple platforms, Ctrl elsewhere. */
export function primaryModifier(event: { ctrlKey: boolean; metaKey: boolean }, apple = isApplePlatform()): boolean {
  return apple ? event.metaKey || event.ctrlKey : event.ctrlKey;
}
