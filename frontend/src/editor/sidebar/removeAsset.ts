// Asks before a gallery file goes to the Recycle Bin: pages that show it lose the picture
// until it is restored.
import { askConfirm } from "../../shell/dialogs";

export function confirmRemove(name: string): Promise<boolean> {
  return askConfirm({
    title: `Move ${name} to the Recycle Bin?`,
    message: "Pages that show it will miss it until you restore it from the Recycle Bin (Settings → Storage).",
    confirmLabel: "Move to Recycle Bin",
    danger: true,
  });
}
