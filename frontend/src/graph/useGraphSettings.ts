// One mode's graph settings as state: read from the preferences, and every change stored whole.
import { useCallback, useState } from "react";
import { readSetting, writeSetting } from "../api";
import { GRAPH_SETTINGS_KEYS, readGraphSettings, restoreDefaultSettings, writeGraphSettings } from "./settings";
import type { GraphMode, GraphSettings } from "./types";

export function loadGraphSettings(mode: GraphMode): GraphSettings {
  return readGraphSettings(mode, readSetting(GRAPH_SETTINGS_KEYS[mode], ""));
}

export function useGraphSettings(mode: GraphMode) {
  const [settings, setSettings] = useState(() => loadGraphSettings(mode));
  const update = useCallback(
    (change: Partial<GraphSettings>) => {
      setSettings((current) => {
        const next = { ...current, ...change };
        writeSetting(GRAPH_SETTINGS_KEYS[mode], writeGraphSettings(next));
        return next;
      });
    },
    [mode],
  );
  const restoreDefaults = useCallback(() => {
    setSettings((current) => {
      const next = restoreDefaultSettings(mode, current);
      writeSetting(GRAPH_SETTINGS_KEYS[mode], writeGraphSettings(next));
      return next;
    });
  }, [mode]);
  return { settings, update, restoreDefaults };
}
