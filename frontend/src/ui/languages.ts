// The languages a page can be marked with: the code is what the page stores, the label what
// menus show (English name, region in parentheses).
export interface Language {
  code: string;
  label: string;
}

const ROWS: [string, string][] = [
  ["en", "English (US)"], ["en-GB", "English (UK)"], ["af", "Afrikaans"], ["sq", "Albanian"], ["ar", "Arabic"],
  ["hy", "Armenian"], ["az", "Azerbaijani"], ["eu", "Basque"], ["be", "Belarusian"], ["bn", "Bengali"],
  ["bs", "Bosnian"], ["bg", "Bulgarian"], ["ca", "Catalan"], ["zh", "Chinese"], ["hr", "Croatian"],
  ["cs", "Czech"], ["da", "Danish"], ["nl", "Dutch"], ["eo", "Esperanto"], ["et", "Estonian"],
  ["fi", "Finnish"], ["fr", "French"], ["gl", "Galician"], ["ka", "Georgian"], ["de", "German"],
  ["el", "Greek"], ["gu", "Gujarati"], ["he", "Hebrew"], ["hi", "Hindi"], ["hu", "Hungarian"],
  ["is", "Icelandic"], ["id", "Indonesian"], ["ga", "Irish"], ["it", "Italian"], ["ja", "Japanese"],
  ["kn", "Kannada"], ["kk", "Kazakh"], ["ko", "Korean"], ["lv", "Latvian"], ["lt", "Lithuanian"],
  ["mk", "Macedonian"], ["ms", "Malay"], ["ml", "Malayalam"], ["mt", "Maltese"], ["mr", "Marathi"],
  ["nb", "Norwegian (Bokmål)"], ["nn", "Norwegian (Nynorsk)"], ["fa", "Persian"], ["pl", "Polish"], ["pt", "Portuguese"],
  ["pt-BR", "Portuguese (Brazil)"], ["pa", "Punjabi"], ["ro", "Romanian"], ["ru", "Russian"], ["sr", "Serbian"],
  ["sk", "Slovak"], ["sl", "Slovenian"], ["es", "Spanish"], ["es-MX", "Spanish (Mexico)"], ["sw", "Swahili"],
  ["sv", "Swedish"], ["ta", "Tamil"], ["te", "Telugu"], ["th", "Thai"], ["tr", "Turkish"],
  ["uk", "Ukrainian"], ["ur", "Urdu"], ["vi", "Vietnamese"], ["cy", "Welsh"],
];

export const LANGUAGES: Language[] = ROWS.map(([code, label]) => ({ code, label }));
export const DEFAULT_LANGUAGE = "en";
