// Build of the benchmark pages (not part of the app's bundle): `npx vite build --config benchpages/vite.config.ts`.
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { resolve } from "node:path";

export default defineConfig({
  root: resolve(import.meta.dirname),
  base: "./",
  plugins: [react(), tailwindcss()],
  build: { outDir: process.env.BENCH_PAGES_OUT ?? resolve(import.meta.dirname, "../dist-bench"), emptyOutDir: true, rollupOptions: { input: resolve(import.meta.dirname, "tables.html") } },
  server: { fs: { allow: [resolve(import.meta.dirname, "../..")] } },
});
