// The page-font and language menus at the two ends of the toolbar.
import { FontSelect, LanguageSelect } from "../../ui/FontLanguageSelect";

export function FontMenu(props: { value: string; onChange: (font: string) => void }) {
  return <FontSelect label="Page font" size="sm" {...props} />;
}

export function LanguageMenu(props: { value: string; onChange: (language: string) => void }) {
  return <LanguageSelect label="Page language" size="sm" {...props} />;
}
