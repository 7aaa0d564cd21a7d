// The searchable drop-down with favourites, shared by Settings (default font and language)
// and the page editor (font and language menus). The menu is a portal placed beside the
// button; favourites come first and a star toggles them without choosing.
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { menuRows, placeMenu, type MenuPlace, type SelectOption } from "./selectMenu";

export type { SelectOption } from "./selectMenu";

export interface SearchableSelectProps {
  value: string;
  options: readonly SelectOption[];
  onChange: (value: string) => void;
  /** Values starred by the user, shown first. */
  favorites?: readonly string[];
  /** Given: each row gets a star that calls this with the option's value. */
  onToggleFavorite?: (value: string) => void;
  disabled?: boolean;
  /** Accessible name of the button. */
  label: string;
  /** Style of each option's label (e.g. drawn in its own font). */
  optionStyle?: (option: SelectOption) => CSSProperties | undefined;
  buttonStyle?: CSSProperties;
  /** Menu width in pixels (default 240). */
  menuWidth?: number;
  size?: "md" | "sm";
  variant?: "default" | "chip";
  icon?: ReactNode;
}

export function SearchableSelect(props: SearchableSelectProps) {
  const { value, options, onChange, favorites = [], onToggleFavorite, disabled, label, optionStyle, buttonStyle } = props;
  const { menuWidth = 240, size = "md", variant = "default", icon } = props;
  const [open, setOpen] = useState(false);
  const [filter, setFilter] = useState("");
  const [highlight, setHighlight] = useState(0);
  const [place, setPlace] = useState<MenuPlace | null>(null);
  const button = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const field = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLUListElement>(null);

  const rows = menuRows(options, favorites, filter);
  const current = options.find((o) => o.value === value);

  const reposition = () => {
    const rect = button.current?.getBoundingClientRect();
    if (rect) setPlace(placeMenu(rect, menuWidth, window.innerWidth, window.innerHeight));
  };

  const openMenu = () => {
    if (disabled) return;
    setFilter("");
    setHighlight(0);
    reposition();
    setOpen(true);
  };

  useEffect(() => {
    if (!open) return;
    const frame = requestAnimationFrame(() => field.current?.focus());
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node;
      if (button.current?.contains(target) || menu.current?.contains(target)) return;
      setOpen(false);
    };
    window.addEventListener("resize", reposition);
    window.addEventListener("scroll", reposition, true);
    document.addEventListener("mousedown", onPress, true);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener("resize", reposition);
      window.removeEventListener("scroll", reposition, true);
      document.removeEventListener("mousedown", onPress, true);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);

  useLayoutEffect(() => {
    if (!open) return;
    const row = list.current?.children[highlight] as HTMLElement | undefined;
    row?.scrollIntoView?.({ block: "nearest" });
  }, [open, highlight]);

  const choose = (option: SelectOption | undefined) => {
    if (!option) return;
    onChange(option.value);
    setOpen(false);
    button.current?.focus();
  };

  const onKey = (event: React.KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "ArrowDown") {
      event.preventDefault();
      setHighlight((h) => Math.min(rows.length - 1, h + 1));
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      setHighlight((h) => Math.max(0, h - 1));
    } else if (event.key === "Enter") {
      event.preventDefault();
      choose(rows[highlight]);
    } else if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      event.nativeEvent.stopImmediatePropagation();
      setOpen(false);
      button.current?.focus();
    }
  };

  const chip = variant === "chip";
  const buttonClass = chip
    ? "inline-flex max-w-full items-center gap-1 rounded-full border border-slate-200 bg-white px-2.5 py-0.5 text-xs text-slate-700 hover:bg-slate-50 dark:border-slate-700 dark:bg-slate-800 dark:text-slate-200 dark:hover:bg-slate-700"
    : `inline-flex items-center justify-between gap-2 rounded-lg border border-slate-300 bg-white text-slate-800 hover:border-slate-400 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-100 ${
        size === "sm" ? "min-w-[8rem] px-2 py-1 text-xs" : "min-w-[11rem] px-3 py-1.5 text-sm"
      }`;

  return (
    <>
      <button
        ref={button}
        type="button"
        aria-label={label}
        aria-haspopup="listbox"
        aria-expanded={open}
        disabled={disabled}
        onClick={() => (open ? setOpen(false) : openMenu())}
        className={`${buttonClass} disabled:cursor-not-allowed disabled:opacity-50`}
      >
        {icon}
        <span className="truncate" style={buttonStyle}>
          {current?.label ?? value}
        </span>
        {!chip && (
          <svg viewBox="0 0 20 20" className="h-4 w-4 shrink-0 text-slate-400" aria-hidden fill="currentColor">
            <path d="M5.3 7.3a1 1 0 011.4 0L10 10.6l3.3-3.3a1 1 0 111.4 1.4l-4 4a1 1 0 01-1.4 0l-4-4a1 1 0 010-1.4z" />
          </svg>
        )}
      </button>
      {open &&
        place &&
        createPortal(
          <div
            ref={menu}
            className="fixed z-[55] flex flex-col overflow-hidden rounded-xl border border-slate-200 bg-white shadow-xl dark:border-slate-700 dark:bg-slate-900"
            style={{ left: place.left, top: place.top, width: menuWidth, maxHeight: place.maxHeight }}
            data-testid="select-menu"
          >
            <div className="border-b border-slate-100 p-2 dark:border-slate-800">
              <input
                ref={field}
                value={filter}
                placeholder="Search…"
                aria-label={`Search ${label}`}
                onChange={(event) => {
                  setFilter(event.target.value);
                  setHighlight(0);
                }}
                onKeyDown={onKey}
                className="w-full rounded-md border border-slate-200 bg-slate-50 px-2 py-1.5 text-sm text-slate-800 outline-none focus:border-blue-400 dark:border-slate-700 dark:bg-slate-800 dark:text-slate-100"
              />
            </div>
            <ul ref={list} role="listbox" aria-label={label} className="overflow-y-auto py-1" style={{ maxHeight: place.listHeight }}>
              {rows.map((option, index) => {
                const starred = favorites.includes(option.value);
                const selected = option.value === value;
                return (
                  <li
                    key={option.value}
                    role="option"
                    aria-selected={selected}
                    onMouseEnter={() => setHighlight(index)}
                    className={`group flex items-center gap-1 px-1.5 ${index === highlight ? "bg-slate-100 dark:bg-slate-800" : ""}`}
                  >
                    {onToggleFavorite && (
                      <button
                        type="button"
                        title={starred ? "Unfavorite" : "Favorite"}
                        aria-label={`${starred ? "Unfavorite" : "Favorite"} ${option.label}`}
                        // The filter field keeps the focus, so the keys go on working.
                        onMouseDown={(event) => event.preventDefault()}
                        onClick={() => onToggleFavorite(option.value)}
                        className={`rounded p-1 ${starred ? "text-amber-500" : "invisible text-slate-400 hover:text-amber-500 group-hover:visible"}`}
                      >
                        <svg viewBox="0 0 20 20" className="h-3.5 w-3.5" aria-hidden fill={starred ? "currentColor" : "none"} stroke="currentColor" strokeWidth="1.5">
                          <path d="M10 1.8l2.5 5.2 5.6.7-4.1 3.9 1 5.6L10 14.5l-5 2.7 1-5.6L1.9 7.7l5.6-.7L10 1.8z" />
                        </svg>
                      </button>
                    )}
                    <button
                      type="button"
                      onClick={() => choose(option)}
                      className={`flex-1 truncate rounded px-1.5 py-1.5 text-left text-sm ${
                        selected ? "font-medium text-blue-600 dark:text-blue-400" : "text-slate-700 dark:text-slate-200"
                      }`}
                      style={optionStyle?.(option)}
                    >
                      {option.label}
                    </button>
                  </li>
                );
              })}
              {rows.length === 0 && <li className="px-3 py-2 text-sm text-slate-400">No matches</li>}
            </ul>
          </div>,
          document.body,
        )}
    </>
  );
}
