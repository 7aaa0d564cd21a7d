// How Home groups its cards: the pages or the notebooks view, all cards or by subject or tag,
// and the group that is open. Every choice is kept in the preferences.
import { useCallback, useState } from "react";
import { getHomeFolders, getHomeSubject, getHomeTag, getHomeView, setHomeFolders, setHomeSubject, setHomeTag, setHomeView } from "../api";
import { nextGrouping, type Grouping } from "./derive";

export interface HomeGrouping {
  notebooksView: boolean;
  mode: Grouping;
  openSubject: string | null;
  openTag: string | null;
  /** The open subject or tag of the current grouping, or null. */
  groupKey: string | null;
  groupOpen: boolean;
  showingGroups: boolean;
  cycleGrouping: () => void;
  toggleView: () => void;
  openGroup: (key: string) => void;
  leaveGroup: () => void;
}

export function useHomeGrouping(): HomeGrouping {
  const [notebooksView, setNotebooksView] = useState(getHomeFolders);
  const [storedMode, setStoredMode] = useState<Grouping>(getHomeView);
  const [openSubject, setOpenSubject] = useState<string | null>(getHomeSubject);
  const [openTag, setOpenTag] = useState<string | null>(getHomeTag);
  const mode: Grouping = notebooksView && storedMode === "tags" ? "notes" : storedMode;

  const cycleGrouping = useCallback(() => {
    const next = nextGrouping(mode, notebooksView);
    setStoredMode(next);
    setHomeView(next);
    setOpenSubject(null);
    setOpenTag(null);
    setHomeSubject(null);
    setHomeTag(null);
  }, [mode, notebooksView]);
  const toggleView = useCallback(() => {
    setNotebooksView((v) => {
      setHomeFolders(!v);
      return !v;
    });
  }, []);
  const openGroup = useCallback(
    (key: string) => {
      if (mode === "subjects") {
        setOpenSubject(key);
        setHomeSubject(key);
      } else {
        setOpenTag(key);
        setHomeTag(key);
      }
    },
    [mode],
  );
  const leaveGroup = useCallback(() => {
    if (mode === "subjects") {
      setOpenSubject(null);
      setHomeSubject(null);
    } else {
      setOpenTag(null);
      setHomeTag(null);
    }
  }, [mode]);

  const groupOpen = (mode === "subjects" && openSubject !== null) || (mode === "tags" && openTag !== null);
  const showingGroups = (mode === "subjects" || mode === "tags") && !groupOpen;
  const groupKey = mode === "subjects" ? openSubject : mode === "tags" ? openTag : null;
  return { notebooksView, mode, openSubject, openTag, groupKey, groupOpen, showingGroups, cycleGrouping, toggleView, openGroup, leaveGroup };
}
