// Benchmark page of the diagram editor: a 500-shape, 600-connector diagram opened in the full
// editor on demand (window.__open), the time from the call to the frame that shows it recorded.
import "./tables.css";
import { lazy, Suspense, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import { readDiagram, type Diagram } from "../src/diagram/model/types";

const FullEditor = lazy(() => import("../src/diagram/editor/FullEditor"));

function bigDiagram(): Diagram {
  const nodes = [];
  const edges = [];
  const kinds = ["rect", "rounded", "ellipse", "diamond", "hexagon"];
  for (let i = 0; i < 500; i++) {
    const col = i % 25, row = Math.floor(i / 25);
    nodes.push({ id: `n${i}`, kind: kinds[i % kinds.length], x: col * 170, y: row * 110, w: 120, h: 60, text: `Step ${i + 1}`, color: ["default", "blue", "green", "amber"][i % 4] });
  }
  for (let i = 0; i < 600; i++) {
    const from = i % 500;
    const to = i < 500 ? (from % 25 === 24 ? from + 25 : from + 1) : from + 25;
    if (to >= 500) edges.push({ id: `e${i}`, from: `n${from}`, to: `n${(from + 7) % 500}`, route: "straight" });
    else edges.push({ id: `e${i}`, from: `n${from}`, to: `n${to}`, route: i % 3 ? "elbow" : "straight", label: i % 10 ? "" : "next" });
  }
  return readDiagram({ v: 2, width: 600, height: 420, grid: true, nodes, edges });
}

const diagram = bigDiagram();
declare global {
  interface Window {
    __open: () => Promise<number>;
    __close: () => void;
  }
}

function App() {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    window.__open = () =>
      new Promise((resolve) => {
        const t0 = performance.now();
        setOpen(true);
        const wait = () => {
          if (document.querySelectorAll("[data-testid=diagram-canvas] [data-shape]").length >= 500) {
            requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
          } else requestAnimationFrame(wait);
        };
        wait();
      });
    window.__close = () => setOpen(false);
    document.body.dataset.ready = "1";
  }, []);
  return open ? (
    <Suspense fallback={null}>
      <FullEditor initial={diagram} onChange={() => {}} onClose={() => setOpen(false)} onDelete={() => {}} insertImage={async () => {}} />
    </Suspense>
  ) : null;
}

if (new URLSearchParams(location.search).has("dark")) document.documentElement.classList.add("dark");
createRoot(document.getElementById("root")!).render(<App />);
