// The Recycle Bin dialog's state: the items, the sort order, the selection and the actions
// (restore, delete forever, empty) with their busy flag and messages.
import { useMemo, useState } from "react";
import { deleteTrashItem, emptyTrash, errorText, listTrash, restoreTrashItem } from "../api";
import { askConfirm } from "../shell/dialogs";
import { clickRow, runOnItems, type Selection } from "./actionLoop";
import { INITIAL_SORT, deleteForeverText, emptyBinText, nextSort, shownTitle, sortItems, type BinItem, type SortKey, type SortOrder } from "./items";

export function useRecycleBin(initial: readonly BinItem[], onChanged: () => void) {
  const [items, setItems] = useState<BinItem[]>([...initial]);
  const [sort, setSort] = useState<SortOrder>(INITIAL_SORT);
  const [sel, setSel] = useState<Selection>({ selected: new Set(), anchor: null });
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(null);

  const sorted = useMemo(() => sortItems(items, sort), [items, sort]);
  const order = useMemo(() => sorted.map((i) => i.id), [sorted]);
  const selectedItems = items.filter((i) => sel.selected.has(i.id));

  const runLoop = async (call: (id: string) => Promise<unknown>): Promise<BinItem[]> => {
    setBusy(true);
    setError(null);
    setSuccess(null);
    const chosen = items.filter((i) => sel.selected.has(i.id));
    const result = await runOnItems(
      chosen.map((i) => i.id),
      call,
    );
    if (result.error !== null) setError(result.error);
    const done = new Set(result.done);
    setItems((list) => list.filter((i) => !done.has(i.id)));
    setSel((s) => ({ selected: new Set([...s.selected].filter((id) => !done.has(id))), anchor: s.anchor }));
    setBusy(false);
    if (done.size > 0) onChanged();
    return chosen.filter((i) => done.has(i.id));
  };

  const restore = async () => {
    const restored = await runLoop(restoreTrashItem);
    if (restored.length === 1) setSuccess(`Restored “${shownTitle(restored[0])}”.`);
    else if (restored.length > 1) setSuccess(`Restored ${restored.length} items.`);
  };

  const deleteForever = async () => {
    const text = deleteForeverText(selectedItems);
    const ok = await askConfirm({ ...text, confirmLabel: "Delete forever", danger: true });
    if (ok) await runLoop(deleteTrashItem);
  };

  const emptyAll = async () => {
    const ok = await askConfirm({ ...emptyBinText(items.length), confirmLabel: "Empty Recycle Bin", danger: true });
    if (!ok) return;
    setBusy(true);
    setError(null);
    setSuccess(null);
    try {
      await emptyTrash();
      setItems([]);
      setSel({ selected: new Set(), anchor: null });
      onChanged();
    } catch (reason) {
      setError(errorText(reason));
      try {
        setItems((await listTrash()) as BinItem[]);
      } catch {
        /* the list stays as it was */
      }
    }
    setBusy(false);
  };

  return {
    items,
    sorted,
    sort,
    busy,
    error,
    success,
    selected: sel.selected,
    selectedItems,
    sortBy: (key: SortKey) => setSort((s) => nextSort(s, key)),
    click: (id: string, shift: boolean, toggle: boolean) => setSel((s) => clickRow(s, order, id, shift, toggle)),
    toggleOne: (id: string) => setSel((s) => clickRow(s, order, id, false, true)),
    selectAll: (on: boolean) => setSel((s) => ({ selected: on ? new Set(order) : new Set(), anchor: s.anchor })),
    clear: () => setSel((s) => ({ selected: new Set(), anchor: s.anchor })),
    restore,
    deleteForever,
    emptyAll,
  };
}
