// "Show variables": every variable of the page with its count, following the document while
// open; a click renames all copies of one.
import { useMemo } from "react";
import type { Editor } from "@tiptap/core";
import { promptRename } from "../surface/variables";
import { Note } from "./parts";
import { useDocVersion } from "./useLiveEditor";
import { listVariables } from "./variableList";

export function VariablesList({ editor }: { editor: Editor }) {
  const version = useDocVersion(editor);
  // read again after every change of the document
  const { total, rows } = useMemo(() => listVariables(editor.state.doc), [editor, version]);
  return (
    <div className="mt-1 rounded-lg border border-slate-200 bg-white p-2 dark:border-slate-700 dark:bg-slate-900" data-testid="variables-list">
      <p className="mb-1 text-xs font-semibold text-slate-600 dark:text-slate-300">Variables ({total})</p>
      {rows.length === 0 ? (
        <p className="text-xs text-slate-500 dark:text-slate-400">No variables found</p>
      ) : (
        <ul className="flex flex-col gap-0.5">
          {rows.map(({ name, count }) => (
            <li key={name}>
              <button
                type="button"
                title={`Rename “${name}” everywhere in this page`}
                onClick={() => void promptRename(editor, name)}
                className="flex w-full items-center justify-between gap-2 rounded-md px-1.5 py-1 text-left text-xs hover:bg-slate-100 dark:hover:bg-slate-800"
              >
                <span className="min-w-0 truncate rounded bg-blue-50 px-1.5 py-0.5 text-blue-800 dark:bg-blue-900/40 dark:text-blue-200">{name}</span>
                <span className="shrink-0 text-slate-500 tabular-nums dark:text-slate-400">×{count}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
      <Note>Click a variable to rename every copy of it. You can also double-click a variable in the page.</Note>
    </div>
  );
}
