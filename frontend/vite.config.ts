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

// The preset GIFs of the Media tab (drawn by scripts/draw-app-gifs.sh into app-gifs/ at the
// repository root) are served under /app-gifs/ by their file names.
function presetGifs(): Plugin {
  const dir = resolve(import.meta.dirname, "../app-gifs");
  return {
    name: "quillnest-preset-gifs",
    apply: "build",
    generateBundle() {
      for (const name of readdirSync(dir)) {
        if (name.endsWith(".gif")) this.emitFile({ type: "asset", fileName: `app-gifs/${name}`, source: readFileSync(resolve(dir, name)) });
      }
    },
  };
}

// The early script (src/shell/early.ts) is an entry of its own. The page loads it as a plain
// script ahead of the stylesheet, so it runs as soon as it arrives, while the app's bundle
// (a module, requested just before it) is fetched and compiled; its
// code is wrapped in a function so that a plain script leaves no names behind.
function earlyScript(): Plugin {
  const isEarly = (c: { type: string; isEntry?: boolean; name?: string }) => c.type === "chunk" && c.isEntry === true && c.name === "early";
  return {
    name: "quillnest-early-script",
    apply: "build",
    generateBundle(_options, bundle) {
      for (const chunk of Object.values(bundle)) {
        if (chunk.type === "chunk" && isEarly(chunk)) chunk.code = `(() => {\n${chunk.code}\n})();\n`;
      }
    },
    transformIndexHtml: {
      order: "post",
      handler(html, ctx) {
        const chunk = Object.values(ctx.bundle ?? {}).find(isEarly);
        // After the app's module script, whose fetch (a module never holds the parser up) then
        // starts at once, and before the stylesheet, which a plain script would wait for.
        const bundle = html.search(/<script type="module"[^>]*><\/script>/);
        const first = html.search(/<link rel="stylesheet"|<\/head>/);
        if (!chunk || bundle < 0 || first < bundle) throw new Error("the early script was not built or has no place in the page");
        return `${html.slice(0, first)}<script src="./${chunk.fileName}"></script>\n    ${html.slice(first)}`;
      },
    },
  };
}

// The update site's host name and install page are build settings kept in the CMake cache
// (CMakeLists.txt); the front end's build takes the same values: from the environment when
// the build passes them (QN_UPDATE_HOST, QN_INSTALL_PAGE), else the defaults written there.
function buildSetting(name: string): string {
  const fromEnv = process.env[name];
  if (fromEnv) return fromEnv;
  const cmake = readFileSync(resolve(import.meta.dirname, "../CMakeLists.txt"), "utf8");
  const match = cmake.match(new RegExp(`set\\(${name} "([^"]*)" CACHE`));
  if (!match) throw new Error(`${name} is not set in CMakeLists.txt`);
  return match[1].replace(/\$\{(\w+)\}/g, (_, inner: string) => buildSetting(inner));
}

export default defineConfig({
  define: {
    __QN_UPDATE_HOST__: JSON.stringify(buildSetting("QN_UPDATE_HOST")),
    __QN_INSTALL_PAGE__: JSON.stringify(buildSetting("QN_INSTALL_PAGE")),
  },
  plugins: [react(), tailwindcss(), staticImages(), presetGifs(), earlyScript()],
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
