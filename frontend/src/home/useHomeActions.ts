// What Home does to its records: favouriting and deleting one card or the selection (with the
// confirm texts of derive.ts), and the one stable set of card actions the grid hands to every
// card, so that cards whose own props are unchanged do not render again.
import { useMemo, useRef } from "react";
import { deleteNote, errorText, isNotebook, setFavorite, type NoteSummary } from "../api";
import { askConfirm } from "../shell/dialogs";
import { deleteManyRequest, deleteOneRequest } from "./derive";
import type { CardActions } from "./NoteCard";
import type { HomeSelection } from "./useHomeSelection";

export interface HomeActionsInput {
  selection: HomeSelection;
  /** The selected records that are on screen. */
  selectedVisible: readonly NoteSummary[];
  pageCounts: ReadonlyMap<string, number>;
  reload: () => Promise<void>;
  setError: (text: string) => void;
  openCard: (item: NoteSummary) => void;
  editNotebook: (item: NoteSummary) => void;
}

export interface HomeActions {
  cardActions: CardActions;
  favoriteSelected: () => Promise<void>;
  deleteSelected: () => Promise<void>;
}

export function useHomeActions(input: HomeActionsInput): HomeActions {
  const { selection, selectedVisible, pageCounts, reload, setError } = input;
  const { setMenuFor, setContextAt, setSelection } = selection;

  const toggleFavorite = async (item: NoteSummary) => {
    setMenuFor(null);
    try {
      await setFavorite(item.id, !item.favorite);
      await reload();
    } catch (reason) {
      setError(errorText(reason));
    }
  };
  const favoriteSelected = async () => {
    setContextAt(null);
    const target = !selectedVisible.every((r) => r.favorite);
    try {
      for (const item of selectedVisible) if (!!item.favorite !== target) await setFavorite(item.id, target);
      await reload();
    } catch (reason) {
      setError(errorText(reason));
    }
  };
  const deleteOne = async (item: NoteSummary) => {
    setMenuFor(null);
    const confirmed = await askConfirm(deleteOneRequest(item, pageCounts.get(item.id) ?? 0));
    if (!confirmed) return;
    try {
      await deleteNote(item.id);
      await reload();
    } catch (reason) {
      setError(errorText(reason));
    }
  };
  const deleteSelected = async () => {
    setContextAt(null);
    const items = selectedVisible;
    if (items.length === 1) {
      await deleteOne(items[0]);
      setSelection(new Set());
      return;
    }
    const pages = items.reduce((sum, r) => sum + (isNotebook(r) ? pageCounts.get(r.id) ?? 0 : 0), 0);
    const confirmed = await askConfirm(deleteManyRequest(items.length, pages));
    if (!confirmed) return;
    for (const item of items) {
      try {
        await deleteNote(item.id);
      } catch (reason) {
        setError(errorText(reason));
        break;
      }
    }
    setSelection(new Set());
    await reload();
  };

  const handlers = useRef({ openCard: input.openCard, toggleFavorite, deleteOne, editNotebook: input.editNotebook, selection });
  handlers.current = { openCard: input.openCard, toggleFavorite, deleteOne, editNotebook: input.editNotebook, selection };
  const cardActions = useMemo<CardActions>(
    () => ({
      open: (item) => handlers.current.openCard(item),
      toggleSelect: (item) => handlers.current.selection.toggleSelected(item.id),
      contextMenu: (item, x, y) => {
        const s = handlers.current.selection;
        s.setMenuFor(null);
        s.setSelection((current) => (current.has(item.id) ? current : new Set([item.id])));
        s.setContextAt({ x, y });
      },
      toggleMenu: (item) => handlers.current.selection.setMenuFor((m) => (m === item.id ? null : item.id)),
      closeMenu: () => handlers.current.selection.setMenuFor(null),
      favorite: (item) => void handlers.current.toggleFavorite(item),
      edit: (item) => {
        handlers.current.selection.setMenuFor(null);
        handlers.current.editNotebook(item);
      },
      delete: (item) => void handlers.current.deleteOne(item),
    }),
    [],
  );

  return { cardActions, favoriteSelected, deleteSelected };
}
