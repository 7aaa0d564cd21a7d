// Keyboard shortcuts the surface adds to the standard ones.
import { Extension } from "@tiptap/core";

export interface ShortcutHandlers {
  openFind: (replace: boolean) => void;
  editLink: () => void;
}

export function createShortcuts(handlers: ShortcutHandlers) {
  return Extension.create({
    name: "shortcutAliases",
    addKeyboardShortcuts() {
      const e = this.editor;
      const heading = (level: 1 | 2 | 3) => () => e.isEditable && e.chain().focus().toggleHeading({ level }).run();
      return {
        "Mod-1": heading(1),
        "Mod-2": heading(2),
        "Mod-3": heading(3),
        "Mod-Alt-1": heading(1),
        "Mod-Alt-2": heading(2),
        "Mod-Alt-3": heading(3),
        "Mod-Shift-x": () => e.isEditable && e.chain().focus().toggleStrike().run(),
        "Mod-Shift-h": () => e.isEditable && e.chain().focus().toggleHighlight().run(),
        "Mod-u": () => e.isEditable && e.chain().focus().toggleUnderline().run(),
        "Mod-Shift-9": () => e.isEditable && e.chain().focus().toggleTaskList().run(),
        "Mod-Alt-c": () => e.isEditable && e.chain().focus().toggleCodeBlock().run(),
        "Mod-k": () => {
          if (!e.isEditable) return false;
          handlers.editLink();
          return true;
        },
        "Mod-f": () => {
          handlers.openFind(false);
          return true;
        },
        "Mod-h": () => {
          handlers.openFind(e.isEditable);
          return true;
        },
      };
    },
  });
}
