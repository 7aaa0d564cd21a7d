// What the user has picked on Home: the selected cards, the card whose menu is open and where
// the selection's context menu stands.
import { useCallback, useState } from "react";

export interface MenuPoint {
  x: number;
  y: number;
}

export interface HomeSelection {
  selection: Set<string>;
  setSelection: (next: Set<string> | ((current: Set<string>) => Set<string>)) => void;
  toggleSelected: (id: string) => void;
  clearSelection: () => void;
  menuFor: string | null;
  setMenuFor: (next: string | null | ((current: string | null) => string | null)) => void;
  contextAt: MenuPoint | null;
  setContextAt: (point: MenuPoint | null) => void;
}

export function useHomeSelection(): HomeSelection {
  const [selection, setSelection] = useState<Set<string>>(() => new Set());
  const [menuFor, setMenuFor] = useState<string | null>(null);
  const [contextAt, setContextAt] = useState<MenuPoint | null>(null);
  const toggleSelected = useCallback((id: string) => {
    setSelection((s) => {
      const next = new Set(s);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });
  }, []);
  const clearSelection = useCallback(() => setSelection(new Set()), []);
  return { selection, setSelection, toggleSelected, clearSelection, menuFor, setMenuFor, contextAt, setContextAt };
}
