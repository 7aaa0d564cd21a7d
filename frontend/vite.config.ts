// Build and unit-test configuration of the front end. The bundle is embedded into the
// host executable, so every asset is served from the app's own origin.
import { defineConfig, type Plugin } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { readFileSync, readdirSync } from "node:fs";
import { resolve } from "node:path";

// The logo files keep their fixed addresses under /img/ in the built bundle
// (index.html and Home refer to them by name).
function staticImages(): Plugin {
  const dir = resolve(import.meta.dirname, "img");
  return {
    name: "quillnest-static-images",
    apply: "build",
    generateBundle() {
      for (const name of readdirSync(dir)) {
        this.emitFile({ type: "asset", fileName: `img/${name}`, source: readFileSync(resolve(dir, name)) });
      }
    },
  };
}

// The early script (src/shell/early.ts) is an entry of its own, loaded by the page as an
// async module (after the page policy) so that it runs as soon as it arrives, without
// waiting for the app's bundle.
function earlyScript(): Plugin {
  return {
    name: "quillnest-early-script",
    apply: "build",
    transformIndexHtml: {
      order: "post",
      handler(_html, ctx) {
        const chunk = Object.values(ctx.bundle ?? {}).find((c) => c.type === "chunk" && c.isEntry && c.name === "early");
        if (!chunk) throw new Error("the early script was not built");
        return [{ tag: "script", attrs: { type: "module", async: true, src: `./${chunk.fileName}` }, injectTo: "head" }];
      },
    },
  };
}

export default defineConfig({
  plugins: [react(), tailwindcss(), staticImages(), earlyScript()],
  base: "./",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    chunkSizeWarningLimit: 4096,
    // Fonts and images stay files of their own: the page policy loads nothing from data: URLs.
    assetsInlineLimit: 0,
    rollupOptions: {
      input: { index: resolve(import.meta.dirname, "index.html"), early: resolve(import.meta.dirname, "src/shell/early.ts") },
    },
  },
  test: {
    environment: "happy-dom",
    include: ["src/**/*.test.{ts,tsx}"],
  },
});
