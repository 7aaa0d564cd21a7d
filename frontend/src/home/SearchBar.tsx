// Home's search box with its refresh button, and the chips that show how the query was read
// (text, $subject and #tag terms).
import type { RefObject } from "react";
import { withShortcut, type SearchQuery } from "../api";
import { CloseIcon, RefreshIcon, SearchIcon } from "./icons";

export interface SearchBarProps {
  query: string;
  parsed: SearchQuery;
  inputRef: RefObject<HTMLInputElement>;
  onChange: (text: string) => void;
  onRefresh: () => void;
}

export function SearchBar({ query, parsed, inputRef, onChange, onRefresh }: SearchBarProps) {
  return (
    <>
      <div className="flex items-center gap-2">
        <label className="qn-surface flex flex-1 items-center gap-2 rounded-xl border px-3 shadow-sm focus-within:border-blue-400 focus-within:ring-2 focus-within:ring-blue-200 dark:focus-within:ring-blue-900">
          <SearchIcon className="h-4 w-4 shrink-0 text-slate-400" />
          <input
            ref={inputRef}
            value={query}
            onChange={(event) => onChange(event.target.value)}
            placeholder="Search…  text, then #tag and $subject filters (any order, partial OK)"
            aria-label="Search"
            spellCheck={false}
            className="min-w-0 flex-1 bg-transparent py-2.5 text-sm text-slate-900 outline-none placeholder:text-slate-400 dark:text-slate-100"
          />
          {query && (
            <button type="button" aria-label="Clear search" title={withShortcut("clearSearch", "Clear search")} onClick={() => onChange("")} className="rounded p-0.5 text-slate-400 hover:text-slate-700 dark:hover:text-slate-200">
              <CloseIcon className="h-3.5 w-3.5" />
            </button>
          )}
        </label>
        <button
          type="button"
          title="Refresh"
          aria-label="Refresh"
          onClick={onRefresh}
          className="qn-surface rounded-xl border p-2.5 text-slate-500 shadow-sm hover:text-slate-800 dark:text-slate-400 dark:hover:text-slate-100"
        >
          <RefreshIcon className="h-4 w-4" />
        </button>
      </div>
      {(parsed.text || parsed.tags.length > 0 || parsed.subjects.length > 0) && (
        <div className="mt-2 flex flex-wrap items-center gap-1.5 text-xs" data-testid="query-chips">
          {parsed.text && <span className="rounded-full bg-slate-200/80 px-2 py-0.5 text-slate-700 dark:bg-slate-800 dark:text-slate-300">matches “{parsed.text}”</span>}
          {parsed.subjects.map((s, i) => (
            <span key={`s${i}`} className="rounded-full bg-emerald-100 px-2 py-0.5 font-medium text-emerald-800 dark:bg-emerald-950 dark:text-emerald-300">
              ${s}
            </span>
          ))}
          {parsed.tags.map((t, i) => (
            <span key={`t${i}`} className="rounded-full bg-indigo-100 px-2 py-0.5 font-medium text-indigo-800 dark:bg-indigo-950 dark:text-indigo-300">
              #{t}
            </span>
          ))}
        </div>
      )}
    </>
  );
}
