// The font and language drop-downs: searchable, favourites starred and listed first. The same
// favourites serve Settings' defaults and the page editor's menus.
import { useState } from "react";
import { getFavoriteFonts, getFavoriteLanguages, toggleFavoriteFont, toggleFavoriteLanguage } from "../api";
import { FONTS, fontFamily } from "./fonts";
import { LANGUAGES } from "./languages";
import { SearchableSelect } from "./SearchableSelect";

const FONT_OPTIONS = FONTS.map((f) => ({ value: f.label, label: f.label }));
const LANGUAGE_OPTIONS = LANGUAGES.map((l) => ({ value: l.code, label: l.label }));

export interface ChoiceSelectProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  size?: "sm";
}

/** Fonts, each shown in its own face. */
export function FontSelect({ label, value, onChange, size }: ChoiceSelectProps) {
  const [favorites, setFavorites] = useState(getFavoriteFonts);
  return (
    <SearchableSelect
      label={label}
      size={size}
      value={value}
      options={FONT_OPTIONS}
      favorites={favorites}
      onToggleFavorite={(v) => setFavorites(toggleFavoriteFont(v))}
      optionStyle={(o) => ({ fontFamily: fontFamily(o.value) })}
      buttonStyle={{ fontFamily: fontFamily(value) }}
      menuWidth={240}
      onChange={onChange}
    />
  );
}

/** Languages by code, shown by name. */
export function LanguageSelect({ label, value, onChange, size }: ChoiceSelectProps) {
  const [favorites, setFavorites] = useState(getFavoriteLanguages);
  return (
    <SearchableSelect
      label={label}
      size={size}
      value={value}
      options={LANGUAGE_OPTIONS}
      favorites={favorites}
      onToggleFavorite={(v) => setFavorites(toggleFavoriteLanguage(v))}
      menuWidth={224}
      onChange={onChange}
    />
  );
}
