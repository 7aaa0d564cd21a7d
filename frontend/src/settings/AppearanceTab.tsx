// Appearance: colour scheme, accent, the two opacities and the background pictures.
import { useState } from "react";
import { getAccent, getHomeOpacity, getPageOpacity, getThemeMode, type ThemeMode } from "../api";
import { ACCENTS, changeAccent, changeHomeOpacity, changePageOpacity, changeThemeMode } from "../shell/theme";
import { BackgroundSlot } from "./BackgroundSlot";
import { Segmented, SettingRow } from "./rows";

function OpacitySlider({ label, value, onChange }: { label: string; value: number; onChange: (v: number) => void }) {
  return (
    <>
      <input type="range" min={50} max={100} step={1} value={value} aria-label={label} onChange={(event) => onChange(Number(event.target.value))} className="w-36 accent-blue-600" />
      <span className="w-10 text-right text-sm text-slate-600 tabular-nums dark:text-slate-300">{value}%</span>
    </>
  );
}

export function AppearanceTab() {
  const [mode, setMode] = useState<ThemeMode>(getThemeMode);
  const [accent, setAccentKey] = useState(getAccent);
  const [homeOpacity, setHomeOpacity] = useState(getHomeOpacity);
  const [pageOpacity, setPageOpacity] = useState(getPageOpacity);
  return (
    <div>
      <SettingRow title="Theme" description="Light, dark, or follow your system setting.">
        <Segmented
          value={mode}
          options={[
            ["light", "Light"],
            ["dark", "Dark"],
            ["system", "System"],
          ]}
          onChange={(next) => {
            setMode(next);
            changeThemeMode(next);
          }}
        />
      </SettingRow>
      <SettingRow title="Color tone" description="Accent used for buttons, links, and highlights.">
        <div className="flex gap-1.5" role="radiogroup" aria-label="Color tone">
          {ACCENTS.map((a) => (
            <button
              key={a.key}
              type="button"
              role="radio"
              aria-checked={accent === a.key}
              title={a.label}
              aria-label={a.label}
              onClick={() => {
                setAccentKey(a.key);
                changeAccent(a.key);
              }}
              className={`h-6 w-6 rounded-full transition ${accent === a.key ? "ring-2 ring-offset-2 ring-slate-400 dark:ring-slate-300 dark:ring-offset-slate-900" : "hover:scale-110"}`}
              style={{ backgroundColor: a.swatch }}
            />
          ))}
        </div>
      </SettingRow>
      <SettingRow title="Home page opacity" description="Fades the home screen except the background image. Text always stays fully visible.">
        <OpacitySlider
          label="Home page opacity"
          value={homeOpacity}
          onChange={(v) => {
            setHomeOpacity(v);
            changeHomeOpacity(v);
          }}
        />
      </SettingRow>
      <SettingRow title="Page opacity" description="Fades the page view so you can see windows behind the app. Text always stays fully visible.">
        <OpacitySlider
          label="Page opacity"
          value={pageOpacity}
          onChange={(v) => {
            setPageOpacity(v);
            changePageOpacity(v);
          }}
        />
      </SettingRow>
      <BackgroundSlot slot="home" title="Home background" description="Custom image behind the home screen. Scales to fit any window size." />
      <BackgroundSlot slot="editor" title="Editor background" description="Custom image behind the page while editing. Scales to fit any window size." />
    </div>
  );
}
