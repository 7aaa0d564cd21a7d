// Home's query and the lists it shows: the whole library and the answer to the current search.
// The first load starts as soon as Home is in the page; later searches wait 200 ms from the
// last change of the query; a newer load always wins over an older one still in flight.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { errorText, listNotesShared, parseSearchQuery, searchNotes, type NoteSummary } from "../api";
import { markFirstHomeLoad } from "./firstLoad";

export const SEARCH_DELAY_MS = 200;

/** The window event by which another view (the graph) sets Home's query. */
export const SET_HOME_SEARCH = "quillnest:set-home-search";

export function requestHomeSearch(query: string): void {
  window.dispatchEvent(new CustomEvent(SET_HOME_SEARCH, { detail: query }));
}

export interface HomeSearch {
  query: string;
  changeQuery: (next: string | ((current: string) => string)) => void;
  all: readonly NoteSummary[];
  results: readonly NoteSummary[];
  searched: boolean;
  loaded: boolean;
  loading: boolean;
  busy: boolean;
  error: string;
  setError: (text: string) => void;
  reload: () => Promise<void>;
}

export function useHomeSearch(refreshToken: number): HomeSearch {
  const [query, setQuery] = useState("");
  // The moment of the last change of the query: the search waits 200 ms from then, not from
  // the moment the change has been drawn.
  const queryChangedAt = useRef(0);
  const changeQuery = useCallback((next: string | ((current: string) => string)) => {
    queryChangedAt.current = performance.now();
    setQuery(next);
  }, []);
  useEffect(() => {
    const onSet = (event: Event) => {
      const text = (event as CustomEvent<unknown>).detail;
      if (typeof text === "string") changeQuery(text);
    };
    window.addEventListener(SET_HOME_SEARCH, onSet);
    return () => window.removeEventListener(SET_HOME_SEARCH, onSet);
  }, [changeQuery]);
  const [all, setAll] = useState<readonly NoteSummary[]>([]);
  const [results, setResults] = useState<readonly NoteSummary[]>([]);
  const [searched, setSearched] = useState(false);
  const [loaded, setLoaded] = useState(false);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(true);
  const queryRef = useRef(query);
  queryRef.current = query;
  const loadSerial = useRef(0);

  const load = useCallback(async (text: string) => {
    const serial = ++loadSerial.current;
    const parsed = parseSearchQuery(text);
    setError("");
    setBusy(true);
    try {
      const searching = parsed.text !== "" || parsed.tags.length > 0 || parsed.subjects.length > 0;
      let everything: readonly NoteSummary[];
      let found: readonly NoteSummary[];
      if (!searching) {
        everything = await listNotesShared();
        found = everything;
      } else {
        [everything, found] = await Promise.all([listNotesShared(), searchNotes(parsed.text, parsed.tags, parsed.subjects)]);
      }
      if (serial !== loadSerial.current) return;
      // The answers go on screen at once rather than in a later task: nothing else waits for
      // the page then, and a list that is already in when Home first renders replaces
      // "Loading…" before that frame is ever drawn.
      flushSync(() => {
        setAll(everything);
        setResults(found);
        setSearched(searching);
        setLoaded(true);
        setLoading(false);
        setBusy(false);
      });
    } catch (reason) {
      if (serial === loadSerial.current) {
        setError(errorText(reason));
        setLoading(false);
        setBusy(false);
      }
    } finally {
      markFirstHomeLoad();
    }
  }, []);
  const reload = useCallback(() => load(queryRef.current), [load]);

  // A layout effect, so that the first load starts as soon as Home is in the page rather than
  // after the "Loading…" frame has been painted.
  const firstQuery = useRef(true);
  useLayoutEffect(() => {
    if (firstQuery.current) {
      firstQuery.current = false;
      void load(query);
      return;
    }
    const waited = performance.now() - queryChangedAt.current;
    const timer = setTimeout(() => void load(query), Math.max(0, SEARCH_DELAY_MS - waited));
    return () => clearTimeout(timer);
  }, [query, load]);

  const firstToken = useRef(true);
  useEffect(() => {
    if (firstToken.current) {
      firstToken.current = false;
      return;
    }
    void reload();
  }, [refreshToken, reload]);

  return { query, changeQuery, all, results, searched, loaded, loading, busy, error, setError, reload };
}
