// Test-only bundle: the surface's test page (index.html), the editor benchmark's anchor page, the
// tables and diagram benchmarks' pages and the desktop suite's driven app (desktop.html) and PDF import page (pdf-desktop.html), the PDF import benchmark page (pdf-bench.html), built into
// build/e2e-web for `quillnest serve` or the desktop app with QUILLNEST_WEB_ROOT (or a plain
// static server). Never shipped.
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { resolve } from "node:path";

const pages = resolve(import.meta.dirname, "e2e-pages");

export default defineConfig({
  root: pages,
  plugins: [react(), tailwindcss()],
  server: { fs: { allow: [resolve(import.meta.dirname, "..")] } },
  base: "./",
  build: {
    outDir: resolve(import.meta.dirname, "../build/e2e-web"),
    emptyOutDir: true,
    chunkSizeWarningLimit: 8192,
    assetsInlineLimit: 0,
    rollupOptions: {
      input: { index: resolve(pages, "index.html"), anchor: resolve(pages, "anchor.html"), tables: resolve(pages, "tables.html"), desktop: resolve(pages, "desktop.html"), diagram: resolve(pages, "diagram.html"), pdfDesktop: resolve(pages, "pdf-desktop.html"), pdfBench: resolve(pages, "pdf-bench.html") },
    },
  },
});
