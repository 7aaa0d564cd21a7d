// The page-font and language menus at the two ends of the toolbar; favourites are starred and
// listed first, shared with Settings.
import { useState } from "react";
import { getFavoriteFonts, getFavoriteLanguages, toggleFavoriteFont, toggleFavoriteLanguage } from "../../api";
import { FONTS, fontFamily } from "../../ui/fonts";
import { LANGUAGES } from "../../ui/languages";
import { SearchableSelect } from "../../ui/SearchableSelect";

const FONT_OPTIONS = FONTS.map((f) => ({ value: f.label, label: f.label }));
const LANGUAGE_OPTIONS = LANGUAGES.map((l) => ({ value: l.code, label: l.label }));

export function FontMenu(props: { value: string; onChange: (font: string) => void }) {
  const [favorites, setFavorites] = useState(getFavoriteFonts);
  return (
    <SearchableSelect
      label="Page font"
      size="sm"
      value={props.value}
      options={FONT_OPTIONS}
      favorites={favorites}
      onToggleFavorite={(v) => setFavorites(toggleFavoriteFont(v))}
      optionStyle={(o) => ({ fontFamily: fontFamily(o.value) })}
      buttonStyle={{ fontFamily: fontFamily(props.value) }}
      menuWidth={240}
      onChange={props.onChange}
    />
  );
}

export function LanguageMenu(props: { value: string; onChange: (language: string) => void }) {
  const [favorites, setFavorites] = useState(getFavoriteLanguages);
  return (
    <SearchableSelect
      label="Page language"
      size="sm"
      value={props.value}
      options={LANGUAGE_OPTIONS}
      favorites={favorites}
      onToggleFavorite={(v) => setFavorites(toggleFavoriteLanguage(v))}
      menuWidth={224}
      onChange={props.onChange}
    />
  );
}
