// The full editor over the page: drawn at once when its code is here, else a loading screen
// until it arrives, or a notice with a way back when it cannot be loaded.
import type { FullEditorProps } from "../editor/FullEditor";
import { useFullEditorCode } from "./editorCode";

const SCREEN = "fixed inset-0 z-50 flex flex-col items-center justify-center gap-3 bg-slate-50/80 text-sm text-slate-500 dark:bg-slate-950/80 dark:text-slate-400";

export function EditorOverlay(props: FullEditorProps) {
  const code = useFullEditorCode();
  if (code.kind === "ready") return <code.Editor {...props} />;
  if (code.kind === "loading") return <div className={SCREEN}>Opening the diagram…</div>;
  return (
    <div className={SCREEN} role="alert">
      The diagram editor couldn't be loaded.
      <button type="button" className="rounded border border-slate-300 bg-white px-3 py-1 text-slate-700 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200" onClick={props.onClose} autoFocus>
        Back to the page
      </button>
    </div>
  );
}
