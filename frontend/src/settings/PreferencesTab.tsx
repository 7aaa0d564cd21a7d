// Preferences: autostart, the start-up window, auto-save, defaults for new pages and the
// editor's switches.
import { useEffect, useState } from "react";
import {
  getAutoSave, getAutostart, getDefaultFont, getDefaultLanguage, getDefaultWrap, getLinksPanel,
  getSlashMenu, getStartupWindow, getToolbar, setAutoSave, setAutostart, setDefaultFont, setDefaultLanguage, setDefaultWrap,
  setLinksPanel, setSlashMenu, setStartupWindow, setToolbar, type StartupWindow,
} from "../api";
import { FontSelect, LanguageSelect } from "../ui/FontLanguageSelect";
import { Segmented, SettingRow, Switch } from "./rows";

/** A switch row over a stored flag, keeping its own on-screen value. */
function FlagRow({ title, description, read, write }: { title: string; description: string; read: () => boolean; write: (v: boolean) => void }) {
  const [value, setValue] = useState(read);
  return (
    <SettingRow title={title} description={description}>
      <Switch
        title={title}
        checked={value}
        onChange={(next) => {
          setValue(next);
          write(next);
        }}
      />
    </SettingRow>
  );
}

/** Autostart: read from the host each time the dialog opens; a failed change puts the switch back. */
function AutostartRow({ openCount }: { openCount: number }) {
  const [on, setOn] = useState(false);
  useEffect(() => {
    let live = true;
    setOn(false);
    getAutostart()
      .then((value) => live && setOn(value === true))
      .catch(() => {});
    return () => {
      live = false;
    };
  }, [openCount]);
  const title = "Start on system startup";
  return (
    <SettingRow title={title} description="Automatically open Quillnest when you sign in to your PC.">
      <Switch
        title={title}
        checked={on}
        onChange={(next) => {
          setOn(next);
          setAutostart(next).catch(() => setOn(!next));
        }}
      />
    </SettingRow>
  );
}

export function PreferencesTab({ openCount }: { openCount: number }) {
  const [startup, setStartup] = useState<StartupWindow>(getStartupWindow);
  const [font, setFont] = useState(getDefaultFont);
  const [language, setLanguage] = useState(getDefaultLanguage);
  return (
    <div>
      <AutostartRow openCount={openCount} />
      <SettingRow title="Startup window size" description="How big Quillnest opens each time it starts.">
        <Segmented
          value={startup}
          options={[
            ["half", "50%"],
            ["full", "Full screen"],
          ]}
          onChange={(next) => {
            setStartup(next);
            setStartupWindow(next);
          }}
        />
      </SettingRow>
      <FlagRow title="Auto-save" description="Save notes automatically while you type. When off, use the Save button." read={getAutoSave} write={setAutoSave} />
      <SettingRow title="Default font" description="Applied to new pages. Existing pages keep their own font.">
        <FontSelect
          label="Default font"
          value={font}
          onChange={(value) => {
            setFont(value);
            setDefaultFont(value);
          }}
        />
      </SettingRow>
      <SettingRow title="Default language" description="Language & spellcheck for new pages. Star to favorite.">
        <LanguageSelect
          label="Default language"
          value={language}
          onChange={(value) => {
            setLanguage(value);
            setDefaultLanguage(value);
          }}
        />
      </SettingRow>
      <FlagRow title="Show editor toolbar" description="Show the formatting toolbar when a page opens. The chevron on the page still toggles it." read={getToolbar} write={setToolbar} />
      <FlagRow title="Slash commands" description="Type “/” at the start of a line to insert blocks. Turn off to always type “/” literally." read={getSlashMenu} write={setSlashMenu} />
      <FlagRow
        title="Links sidebar"
        description="Show a small sidebar beside the page listing the pages it links to and the pages that link to it. Drag its edge to resize."
        read={getLinksPanel}
        write={setLinksPanel}
      />
      <FlagRow title="Wrap new notes by default" description="New pages start with soft-wrap on. You can still toggle wrap per page." read={getDefaultWrap} write={setDefaultWrap} />
    </div>
  );
}
