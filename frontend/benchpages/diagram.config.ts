// Build of the diagram benchmark page: `npx vite build --config benchpages/diagram.config.ts`.
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { resolve } from "node:path";

export default defineConfig({
  root: resolve(import.meta.dirname),
  base: "./",
  plugins: [react(), tailwindcss()],
  build: { outDir: process.env.BENCH_PAGES_OUT ?? resolve(import.meta.dirname, "../dist-bench-diagram"), emptyOutDir: true, rollupOptions: { input: resolve(import.meta.dirname, "diagram.html") } },
});
