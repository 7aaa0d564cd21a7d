// Home's keys: Ctrl+Shift+F cycles the grouping, Ctrl+Shift+D switches between pages and
// notebooks, Escape closes the innermost thing open (context menu, card menu, selection, open
// group, query), and a printable key typed anywhere but a text field goes to the search box.
// A click anywhere closes the menus.
import { useEffect, useRef, type RefObject } from "react";
import { primaryModifier } from "../api";
import type { HomeGrouping } from "./useHomeGrouping";
import type { HomeSelection } from "./useHomeSelection";

export function isTextTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  if (target instanceof HTMLTextAreaElement) return true;
  if (target instanceof HTMLInputElement) {
    return !["button", "checkbox", "radio", "range", "color", "file", "submit", "reset"].includes(target.type);
  }
  return false;
}

export interface HomeKeysInput {
  /** While a dialog of Home is open, its keys are its own. */
  suspended: boolean;
  grouping: HomeGrouping;
  selection: HomeSelection;
  query: string;
  changeQuery: (next: string | ((current: string) => string)) => void;
  searchBox: RefObject<HTMLInputElement>;
}

export function useHomeKeys(input: HomeKeysInput): void {
  const state = useRef(input);
  state.current = input;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const { suspended, grouping: g, selection: s, query, changeQuery, searchBox } = state.current;
      if (suspended) return;
      const primary = primaryModifier(event);
      if (primary && !event.altKey && event.shiftKey && event.key.toLowerCase() === "f") {
        event.preventDefault();
        g.cycleGrouping();
        return;
      }
      if (primary && !event.altKey && event.shiftKey && event.key.toLowerCase() === "d") {
        event.preventDefault();
        g.toggleView();
        return;
      }
      if (event.key === "Escape") {
        if (s.contextAt) return s.setContextAt(null);
        if (s.menuFor) return s.setMenuFor(null);
        if (s.selection.size > 0) return s.clearSelection();
        if (g.groupOpen) return g.leaveGroup();
        if (query !== "") changeQuery("");
        return;
      }
      if (event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey && !isTextTarget(event.target)) {
        event.preventDefault();
        changeQuery((q) => q + event.key);
        searchBox.current?.focus();
      }
    };
    const onClick = () => {
      state.current.selection.setMenuFor(null);
      state.current.selection.setContextAt(null);
    };
    window.addEventListener("keydown", onKey);
    window.addEventListener("click", onClick);
    return () => {
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("click", onClick);
    };
  }, []);
}
