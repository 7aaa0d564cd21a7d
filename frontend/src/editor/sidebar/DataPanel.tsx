// The Data tab: spreadsheets and CSV import, the table tools with their results, charts, and
// the notes on formulas with the list of functions.
import { useRef, useState } from "react";
import type { Editor } from "@tiptap/core";
import type { ChartKind } from "../markdown/records";
import { KIND_NAMES } from "../../tables/chart/geometry";
import { importCsvIntoPage } from "./csvImport";
import { FORMULA_HINTS } from "./formulaHints";
import { insertChart, insertSpreadsheet } from "./inserts";
import { Note, PanelButton, ResultLine, Section, type ToolResult } from "./parts";
import { TABLE_TOOLS, runTableTool } from "./tableTools";

const CSV_ACCEPT = ".csv,.tsv,.txt,.xlsx,.xlsm,.xls";
const CHART_ORDER: ChartKind[] = ["line", "bar", "hbar", "area", "scatter", "pie", "donut", "radar"];

const code = "rounded bg-slate-200/70 px-1 font-mono text-[11px] text-slate-800 dark:bg-slate-800 dark:text-slate-200";

export function DataPanel({ editor }: { editor: Editor | null }) {
  const csvInput = useRef<HTMLInputElement>(null);
  const [importResult, setImportResult] = useState<ToolResult | null>(null);
  const [importing, setImporting] = useState(false);
  const [toolResult, setToolResult] = useState<ToolResult | null>(null);

  return (
    <div data-testid="sidebar-data">
      <Section title="Data & Analytics">
        <div className="flex flex-col gap-1.5">
          <PanelButton label="Spreadsheet" title="Insert a spreadsheet (editable grid with a header row)" disabled={!editor} onClick={() => editor && insertSpreadsheet(editor)} />
          <PanelButton
            label={importing ? "Importing…" : "Import CSV"}
            title="Insert a CSV/TSV file as a table (first row becomes the header)"
            disabled={!editor || importing}
            onClick={() => csvInput.current?.click()}
          />
          <input
            ref={csvInput}
            type="file"
            accept={CSV_ACCEPT}
            hidden
            data-testid="csv-import-input"
            onChange={(e) => {
              const file = e.target.files?.[0];
              e.target.value = "";
              if (!file || !editor) return;
              setImporting(true);
              setImportResult(null);
              void importCsvIntoPage(editor, file)
                .then(setImportResult)
                .finally(() => setImporting(false));
            }}
          />
        </div>
        <ResultLine result={importResult} />
      </Section>
      <Section title="Table tools">
        <div className="grid grid-cols-2 gap-1.5">
          {TABLE_TOOLS.map(({ tool, label }) => (
            <PanelButton key={tool} compact label={label} title={label} disabled={!editor} onClick={() => editor && void runTableTool(editor, tool).then(setToolResult)} />
          ))}
        </div>
        <ResultLine result={toolResult} />
      </Section>
      <Section title="Charts">
        <div className="grid grid-cols-2 gap-1.5">
          {CHART_ORDER.map((kind) => (
            <PanelButton
              key={kind}
              compact
              label={KIND_NAMES[kind]}
              title={`Insert a ${KIND_NAMES[kind].toLowerCase()} — edit its data in a spreadsheet or take it from a table`}
              disabled={!editor}
              onClick={() => editor && insertChart(editor, kind)}
            />
          ))}
        </div>
        <Note>
          Table tools work on the table your cursor is in. Charts carry their own data: use <b>Edit data</b> on the chart for a spreadsheet editor, or <b>From table…</b> to pick any table on the page.
        </Note>
      </Section>
      <Section title="Formulas">
        <p className="text-xs leading-relaxed text-slate-500 dark:text-slate-400">
          Type <code className={code}>=</code> in any cell, Excel-style: <code className={code}>=SUM(B2:B9)</code> — or click/drag other cells while typing to fill in their references. Row 1 is the header row; click a cell to edit its formula.
        </p>
        <details className="mt-2 text-xs text-slate-600 dark:text-slate-300">
          <summary className="cursor-pointer text-blue-700 select-none hover:underline dark:text-blue-300">List the supported formula functions</summary>
          <div className="mt-2 flex flex-col gap-2" data-testid="formula-functions">
            {FORMULA_HINTS.map(({ group, items }) => (
              <div key={group}>
                <p className="font-semibold text-slate-700 dark:text-slate-200">{group}</p>
                <ul className="mt-0.5 flex flex-col gap-0.5 font-mono text-[11px]">
                  {items.map((item) => (
                    <li key={item}>{item}</li>
                  ))}
                </ul>
              </div>
            ))}
            <p className="leading-relaxed">
              Arithmetic works too (<code className={code}>=B2*C2-10%</code>), text joins with <code className={code}>&amp;</code>, and comparisons go inside IF (
              <code className={code}>=IF(B2&gt;=100, "high", "low")</code>).
            </p>
          </div>
        </details>
      </Section>
    </div>
  );
}
