// Benchmark page of the diagram editor: a page holding a 500-shape, 600-connector diagram in the
// editing surface, as a page of the app shows it. The benchmark double-clicks the diagram's block;
// window.__opened resolves with the time from that double-click to the frame that shows the full
// editor with every shape.
import "./tables.css";
import { createRoot } from "react-dom/client";
import { writeDiagram } from "../src/editor/markdown/records";
import { Surface } from "../src/editor/Surface";

function bigDiagram() {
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
  return { v: 2, width: 600, height: 420, grid: true, nodes, edges };
}

const body = "# Order handling\n\nEvery step of the process, as drawn by the team.\n\n```diagram\n" + writeDiagram(bigDiagram()) + "\n```\n\nNotes below the diagram.\n";

declare global {
  interface Window {
    __opened: () => Promise<number>;
  }
}

const SHAPES = "[data-testid=diagram-canvas] [data-shape]";

window.__opened = () =>
  new Promise((resolve) => {
    document.addEventListener(
      "dblclick",
      (e) => {
        const t0 = e.timeStamp;
        const wait = () => {
          if (document.querySelectorAll(SHAPES).length >= 500) requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
          else requestAnimationFrame(wait);
        };
        wait();
      },
      { capture: true, once: true },
    );
  });

if (new URLSearchParams(location.search).has("dark")) document.documentElement.classList.add("dark");
createRoot(document.getElementById("root")!).render(
  <Surface body={body} editable wrap assetsDir="/no-assets" saveAsset={() => Promise.reject(new Error("no assets here"))} onBodyChange={() => {}} onReady={() => (document.body.dataset.ready = "1")} />,
);
