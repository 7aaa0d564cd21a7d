// The fonts offered for pages: a label (also the stored value), a category and the CSS
// font-family list. The first 32 are web fonts served from the app's own files; the "System"
// ones come from the operating system.
export type FontCategory = "Sans-serif" | "Serif" | "Monospace" | "Handwriting" | "Display" | "System";

export interface PageFont {
  label: string;
  category: FontCategory;
  families: string[];
}

const SYSTEM_SANS = ["system-ui", "-apple-system", "Segoe UI", "Roboto", "Helvetica Neue", "Noto Sans", "sans-serif"];
const MONO_TAIL = ["Consolas", "ui-monospace", "Menlo", "DejaVu Sans Mono", "monospace"];
const f = (label: string, category: FontCategory, families: string[]): PageFont => ({ label, category, families });
const sans = (label: string) => f(label, "Sans-serif", [label, "system-ui", "sans-serif"]);
const serif = (label: string) => f(label, "Serif", [label, "Georgia", "serif"]);
const mono = (label: string) => f(label, "Monospace", [label, ...MONO_TAIL]);
const hand = (label: string) => f(label, "Handwriting", [label, "cursive"]);

export const FONTS: PageFont[] = [
  f("Inter", "Sans-serif", ["Inter", ...SYSTEM_SANS]),
  sans("Roboto"),
  sans("Open Sans"),
  sans("Lato"),
  sans("Montserrat"),
  sans("Poppins"),
  sans("Nunito"),
  sans("Raleway"),
  sans("Comfortaa"),
  serif("Lora"),
  serif("Merriweather"),
  serif("Playfair Display"),
  serif("PT Serif"),
  serif("Source Serif 4"),
  serif("Libre Baskerville"),
  serif("EB Garamond"),
  f("JetBrains Mono", "Monospace", ["JetBrains Mono", "Cascadia Code", ...MONO_TAIL]),
  mono("Fira Code"),
  mono("Source Code Pro"),
  mono("IBM Plex Mono"),
  mono("Roboto Mono"),
  hand("Caveat"),
  hand("Dancing Script"),
  hand("Pacifico"),
  hand("Satisfy"),
  hand("Great Vibes"),
  hand("Sacramento"),
  hand("Shadows Into Light"),
  f("Bebas Neue", "Display", ["Bebas Neue", "Impact", "sans-serif"]),
  f("Lobster", "Display", ["Lobster", "cursive"]),
  f("Abril Fatface", "Display", ["Abril Fatface", "Georgia", "serif"]),
  f("Righteous", "Display", ["Righteous", "system-ui", "sans-serif"]),
  f("System UI", "System", SYSTEM_SANS),
  f("Georgia", "System", ["Georgia", "Times New Roman", "serif"]),
  f("Times New Roman", "System", ["Times New Roman", "Times", "serif"]),
  f("Arial", "System", ["Arial", "Helvetica", "sans-serif"]),
  f("Verdana", "System", ["Verdana", "Geneva", "sans-serif"]),
  f("Consolas", "System", ["Consolas", "Courier New", ...MONO_TAIL.slice(1)]),
];

export const DEFAULT_FONT = "Inter";

const byLabel = new Map(FONTS.map((font) => [font.label, font]));

/** The CSS font-family list of a label (names with blanks quoted); an unknown label gives Inter's. */
export function fontFamily(label: string): string {
  const font = byLabel.get(label) ?? byLabel.get(DEFAULT_FONT)!;
  return font.families.map((name) => (name.includes(" ") ? `"${name}"` : name)).join(", ");
}
