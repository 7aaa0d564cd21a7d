// Start-up of the front end: preferences first, then accent, colour scheme and opacities,
// then the root view and the date formats; the page fonts follow once the first view is up.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./styles/index.css";
import { formatDateTime, getAccent, initPrefs } from "./api";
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

// The first date format built in a page loads the locale's data, which the dates on Home's
// cards need: it is built now, while the host is still answering the list (the first frame
// is drawn in the next task), rather than when the first cards are put on screen.
formatDateTime(new Date(0).toISOString());

loadPageFontsSoon();
