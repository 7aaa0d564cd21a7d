// Start-up of the front end: preferences first, then accent, colour scheme and opacities,
// then the root view; the page fonts follow once the first view is up.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./styles/index.css";
import { getAccent, initPrefs } from "./api";
import { App } from "./shell/App";
import { loadPageFontsSoon } from "./styles/pageFonts";
import { applyAccent, applyColorScheme, applyOpacities, watchSystemScheme } from "./shell/theme";

initPrefs();
applyAccent(getAccent());
applyColorScheme();
applyOpacities();
watchSystemScheme();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);

loadPageFontsSoon();
