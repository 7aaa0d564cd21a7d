// Runs the payload corpus through the surface: every payload as a body and as pasted HTML, and
// every link in the result activated. Reports what ran and what got into the page.
import type { SurfaceHandle } from "../src/editor/Surface";
import { XSS_PAYLOADS, controlRuns } from "./xssCorpus";

export interface XssReport {
  control: boolean;
  ran: unknown;
  dangerous: string[];
  lostText: number[];
  cases: number;
}

const pause = (ms: number) => new Promise((r) => setTimeout(r, ms));

function dangerousNodes(root: Element): string[] {
  const out: string[] = [];
  root.querySelectorAll("*").forEach((el) => {
    const tag = el.tagName.toLowerCase();
    if (["script", "iframe", "object", "embed", "frame", "base", "form", "math"].includes(tag)) out.push(tag);
    if (tag === "svg" && !el.closest("[data-surface-drawn]")) out.push("svg");
    for (const a of Array.from(el.attributes)) {
      if (/^on/i.test(a.name)) out.push(`${tag}[${a.name}]`);
      if (/^\s*(javascript|vbscript|data:text\/html)/i.test(a.value) && /href|src|action|data/i.test(a.name)) out.push(`${tag}[${a.name}=${a.value.slice(0, 20)}]`);
    }
  });
  return out;
}

export async function runXssCorpus(handle: () => SurfaceHandle | null, setBody: (b: string) => void): Promise<XssReport> {
  const w = window as unknown as { __xss?: unknown };
  const report: XssReport = { control: await controlRuns(), ran: undefined, dangerous: [], lostText: [], cases: 0 };
  for (let i = 0; i < XSS_PAYLOADS.length; i++) {
    const body = `before${i} ${XSS_PAYLOADS[i]} after${i}`;
    setBody(body);
    await pause(60);
    const editor = handle()?.editor;
    if (!editor) continue;
    await pause(120);
    const text = editor.getText();
    if (!text.includes(`before${i}`) || !text.includes(`after${i}`)) report.lostText.push(i);
    // pasted as HTML at the end
    editor.commands.focus("end");
    const dt = new DataTransfer();
    dt.setData("text/html", `<p>paste${i}</p>${XSS_PAYLOADS[i]}`);
    dt.setData("text/plain", XSS_PAYLOADS[i]);
    editor.view.dom.dispatchEvent(new ClipboardEvent("paste", { clipboardData: dt, bubbles: true, cancelable: true }));
    await pause(150);
    if (!editor.getText().includes(`paste${i}`)) report.lostText.push(i);
    // activate every link the way a user can
    editor.view.dom.querySelectorAll("a").forEach((a) => {
      a.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true, ctrlKey: true, button: 0 }));
      a.dispatchEvent(new MouseEvent("auxclick", { bubbles: true, cancelable: true, button: 1 }));
    });
    editor.view.dom.querySelectorAll("[data-shape], .variable-chip, mark, span").forEach((el) => {
      el.dispatchEvent(new MouseEvent("mouseover", { bubbles: true }));
      el.dispatchEvent(new MouseEvent("click", { bubbles: true }));
    });
    await pause(100);
    for (const d of dangerousNodes(editor.view.dom)) report.dangerous.push(`${i}: ${d}`);
    report.cases++;
  }
  await pause(300);
  report.ran = w.__xss;
  return report;
}
