// The pure parts of the searchable drop-down: where its menu goes and which rows it shows.

export interface SelectOption {
  value: string;
  label: string;
}

export interface Rect {
  top: number;
  bottom: number;
  right: number;
}

export interface MenuPlace {
  left: number;
  top: number;
  maxHeight: number;
  /** Height left for the list under the filter row. */
  listHeight: number;
  upward: boolean;
}

const MARGIN = 8;
const MAX_HEIGHT = 360;
const MIN_BELOW = 240;
const GAP = 4;
const FILTER_ROW = 56;

/** Places a menu of `width` pixels beside the button in a window of the given size. */
export function placeMenu(button: Rect, width: number, windowWidth: number, windowHeight: number): MenuPlace {
  const below = windowHeight - button.bottom - MARGIN;
  const above = button.top - MARGIN;
  const upward = below < MIN_BELOW && above > below;
  const maxHeight = Math.min(MAX_HEIGHT, upward ? above : below);
  const left = Math.max(MARGIN, Math.min(button.right - width, windowWidth - width - MARGIN));
  const top = upward ? button.top - maxHeight - GAP : button.bottom + GAP;
  return { left, top, maxHeight, listHeight: maxHeight - FILTER_ROW, upward };
}

/** The rows: favourites first, then the rest, each in the options' order, filtered by label. */
export function menuRows(options: readonly SelectOption[], favorites: readonly string[], filter: string): SelectOption[] {
  const wanted = filter.trim().toLowerCase();
  const fav = new Set(favorites);
  const keep = (o: SelectOption) => !wanted || o.label.toLowerCase().includes(wanted);
  return [...options.filter((o) => fav.has(o.value) && keep(o)), ...options.filter((o) => !fav.has(o.value) && keep(o))];
}

/** A favourite list with the value removed when present, else appended. */
export function toggleFavorite(list: readonly string[], value: string): string[] {
  return list.includes(value) ? list.filter((item) => item !== value) : [...list, value];
}
