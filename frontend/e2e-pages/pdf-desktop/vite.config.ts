// Test-only bundle of the PDF import page for the desktop suite (scripts/suites/extra-desktop.sh),
// served by the app with QUILLNEST_WEB_ROOT in place of its own bundle. Never shipped.
import { defineConfig } from "vite";
import { resolve } from "node:path";

export default defineConfig({
  root: resolve(import.meta.dirname),
  base: "./",
  build: { emptyOutDir: true, chunkSizeWarningLimit: 8192, assetsInlineLimit: 0 },
});
