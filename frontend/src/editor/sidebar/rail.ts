// The rail's state: which tab is shown and whether its panel is open. Clicking the open tab
// closes the panel; Ctrl+\ toggles it, reopening the last tab.
import type { SidebarTab } from "./gallery";

export interface RailState {
  tab: SidebarTab;
  open: boolean;
}

/** The state a page opens with: its stored tab, or the Elements tab when none is stored. */
export function initialRail(stored: SidebarTab | null): RailState {
  return { tab: stored ?? "elements", open: true };
}

export function chooseTab(state: RailState, tab: SidebarTab): RailState {
  if (state.open && state.tab === tab) return { tab, open: false };
  return { tab, open: true };
}

export function togglePanel(state: RailState): RailState {
  return { ...state, open: !state.open };
}
