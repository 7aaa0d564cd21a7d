// Choosing the format of a page's export; Enter exports the chosen one, a double click exports
// the one clicked.
import { useEffect, useState } from "react";
import { Modal, buttonClass } from "./Modal";

export type PageExportFormat = "pdf" | "md" | "doc";

const FORMATS: { id: PageExportFormat; label: string; description: string }[] = [
  { id: "pdf", label: "PDF", description: "The page as it prints — best for sharing." },
  { id: "md", label: "Markdown (.md)", description: "A copy of the page file, portable anywhere." },
  { id: "doc", label: "Microsoft Word (.doc)", description: "Opens in Word with formatting intact." },
];

export function ExportDialog(props: { onExport: (format: PageExportFormat) => void; onCancel: () => void }) {
  const [chosen, setChosen] = useState<PageExportFormat>("pdf");
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Enter" && !event.isComposing) {
        event.preventDefault();
        event.stopPropagation();
        props.onExport(chosen);
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [chosen, props]);
  return (
    <Modal title="Export page" onClose={props.onCancel} footer="Enter to export · Esc to cancel" testId="export-dialog">
      <p className="mt-1 text-sm text-slate-500 dark:text-slate-400">Choose a format — the file is saved to your Downloads folder.</p>
      <div className="mt-4 space-y-2" role="radiogroup">
        {FORMATS.map((f) => (
          <button
            key={f.id}
            type="button"
            role="radio"
            aria-checked={chosen === f.id}
            data-format={f.id}
            onClick={() => setChosen(f.id)}
            onDoubleClick={() => props.onExport(f.id)}
            className={`flex w-full items-start gap-3 rounded-xl border px-3.5 py-2.5 text-left ${
              chosen === f.id
                ? "border-blue-500 bg-blue-50 dark:border-blue-400 dark:bg-blue-950/40"
                : "border-slate-200 hover:bg-slate-50 dark:border-slate-700 dark:hover:bg-slate-800"
            }`}
          >
            <span className={`mt-1 h-3.5 w-3.5 shrink-0 rounded-full border-2 ${chosen === f.id ? "border-blue-600 bg-blue-600" : "border-slate-300 dark:border-slate-600"}`} />
            <span>
              <span className="flex items-center gap-2 text-sm font-medium text-slate-800 dark:text-slate-100">
                {f.label}
                {f.id === "pdf" && <span className="rounded bg-slate-100 px-1.5 py-0.5 text-[10px] font-semibold text-slate-500 uppercase dark:bg-slate-800 dark:text-slate-400">Default</span>}
              </span>
              <span className="block text-xs text-slate-500 dark:text-slate-400">{f.description}</span>
            </span>
          </button>
        ))}
      </div>
      <div className="mt-5 flex justify-end gap-2">
        <button type="button" className={buttonClass.plain} onClick={props.onCancel}>
          Cancel
        </button>
        <button type="button" className={buttonClass.primary} onClick={() => props.onExport(chosen)}>
          Export
        </button>
      </div>
    </Modal>
  );
}
