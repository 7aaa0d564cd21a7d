// The notebook dialog: create a notebook (from the shell) or edit one (from Home).
import { useEffect, useMemo, useRef, useState } from "react";
import { errorText, getSubjects } from "../api";
import { isDialogOpen } from "../shell/dialogs";

export interface NotebookDialogProps {
  mode: "create" | "edit";
  initialTitle?: string;
  initialSubject?: string;
  /** Receives the trimmed name and subject; a rejection stays in the dialog as its error. */
  onSubmit: (title: string, subject: string) => Promise<void>;
  onClose: () => void;
}

/** Removes the characters that start search filters. */
export const stripFilterChars = (text: string) => text.replace(/[#$]/g, "");

/** Known subjects containing the typed text (all when empty), except an exact match, at most 8. */
export function subjectSuggestions(subjects: string[], typed: string): string[] {
  const needle = typed.trim().toLowerCase();
  return subjects.filter((s) => s.toLowerCase().includes(needle) && s.toLowerCase() !== needle).slice(0, 8);
}

export function NotebookDialog({ mode, initialTitle = "", initialSubject = "", onSubmit, onClose }: NotebookDialogProps) {
  const [title, setTitle] = useState(stripFilterChars(initialTitle));
  const [subject, setSubject] = useState(initialSubject);
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const [subjects, setSubjects] = useState<string[]>([]);
  const [suggestOpen, setSuggestOpen] = useState(false);
  const panel = useRef<HTMLDivElement>(null);
  const nameField = useRef<HTMLInputElement>(null);
  const subjectField = useRef<HTMLInputElement>(null);
  const suggestBox = useRef<HTMLDivElement>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useEffect(() => {
    nameField.current?.focus();
    nameField.current?.select();
    let live = true;
    getSubjects()
      .then((list) => live && setSubjects(Array.isArray(list) ? list : []))
      .catch(() => {});
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (isDialogOpen()) return;
      const inside = event.target instanceof Node && panel.current?.contains(event.target);
      if (event.key === "Escape") {
        event.preventDefault();
        event.stopPropagation();
        closeRef.current();
        return;
      }
      if (!inside || event.ctrlKey || event.metaKey) event.stopPropagation();
    };
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node;
      if (!subjectField.current?.contains(target) && !suggestBox.current?.contains(target)) setSuggestOpen(false);
    };
    window.addEventListener("keydown", onKey, true);
    window.addEventListener("mousedown", onPress, true);
    return () => {
      window.removeEventListener("keydown", onKey, true);
      window.removeEventListener("mousedown", onPress, true);
    };
  }, []);

  const suggestions = useMemo(() => subjectSuggestions(subjects, subject), [subjects, subject]);

  const submit = async () => {
    if (busy) return;
    const name = title.trim();
    if (!name) {
      setError("Give the notebook a name.");
      nameField.current?.focus();
      return;
    }
    setBusy(true);
    setError("");
    try {
      await onSubmit(name, subject.trim());
    } catch (reason) {
      setBusy(false);
      setError(errorText(reason));
    }
  };

  const field =
    "w-full rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 outline-none placeholder:text-slate-400 focus:border-blue-500 focus:ring-2 focus:ring-blue-200 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-100 dark:focus:ring-blue-900";

  return (
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-slate-900/40 p-4 backdrop-blur-[2px]"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-label={mode === "create" ? "New notebook" : "Edit notebook"}
        className="relative w-full max-w-md rounded-2xl border border-violet-200 bg-white p-5 shadow-2xl dark:border-violet-900 dark:bg-slate-900"
      >
        <button
          type="button"
          title="Cancel"
          aria-label="Cancel"
          onClick={onClose}
          className="absolute top-3 right-3 rounded-lg p-1.5 text-slate-400 hover:bg-slate-100 hover:text-slate-700 dark:hover:bg-slate-800 dark:hover:text-slate-200"
        >
          <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round">
            <path d="M5 5l10 10M15 5L5 15" />
          </svg>
        </button>
        <div className="flex items-center gap-3">
          <span className="flex h-9 w-9 items-center justify-center rounded-xl bg-violet-100 text-violet-600 dark:bg-violet-950 dark:text-violet-300">
            <svg viewBox="0 0 20 20" className="h-5 w-5" fill="currentColor">
              <path d="M2 5.5A1.5 1.5 0 013.5 4h4l1.5 1.5h7.5A1.5 1.5 0 0118 7v7.5a1.5 1.5 0 01-1.5 1.5h-13A1.5 1.5 0 012 14.5v-9z" />
            </svg>
          </span>
          <div>
            <h2 className="text-base font-semibold text-slate-900 dark:text-slate-100">{mode === "create" ? "New notebook" : "Edit notebook"}</h2>
            <p className="text-xs text-slate-500 dark:text-slate-400">A notebook holds many pages, like a OneNote section.</p>
          </div>
        </div>
        <div className="mt-4 space-y-3">
          <label className="block">
            <span className="mb-1 block text-xs font-medium text-slate-600 dark:text-slate-300">Name</span>
            <input
              ref={nameField}
              value={title}
              placeholder="e.g. Lecture notes"
              disabled={busy}
              className={field}
              onChange={(event) => {
                setTitle(stripFilterChars(event.target.value));
                setError("");
              }}
              onKeyDown={(event) => {
                if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
                event.preventDefault();
                if (event.shiftKey) void submit();
                else subjectField.current?.focus();
              }}
            />
          </label>
          <label className="relative block">
            <span className="mb-1 block text-xs font-medium text-slate-600 dark:text-slate-300">Subject</span>
            <input
              ref={subjectField}
              value={subject}
              placeholder="Subject (optional)"
              disabled={busy}
              autoComplete="off"
              className={field}
              onFocus={() => setSuggestOpen(true)}
              onChange={(event) => {
                setSubject(event.target.value);
                setSuggestOpen(true);
              }}
              onKeyDown={(event) => {
                if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
                event.preventDefault();
                void submit();
              }}
            />
            {suggestOpen && suggestions.length > 0 && (
              <div
                ref={suggestBox}
                role="listbox"
                className="absolute top-full right-0 left-0 z-10 mt-1 overflow-hidden rounded-lg border border-slate-200 bg-white py-1 shadow-lg dark:border-slate-700 dark:bg-slate-800"
              >
                {suggestions.map((s) => (
                  <button
                    key={s}
                    type="button"
                    role="option"
                    aria-selected={false}
                    className="flex w-full items-center gap-2 px-3 py-1.5 text-left text-sm text-slate-700 hover:bg-emerald-50 dark:text-slate-200 dark:hover:bg-emerald-950"
                    onMouseDown={(event) => {
                      event.preventDefault();
                      setSubject(s);
                      setSuggestOpen(false);
                    }}
                  >
                    <span className="h-2 w-2 rounded-full bg-emerald-500" />
                    {s}
                  </button>
                ))}
              </div>
            )}
          </label>
        </div>
        {error && (
          <p role="alert" className="mt-3 rounded-lg bg-red-50 px-3 py-2 text-sm text-red-700 dark:bg-red-950 dark:text-red-300">
            {error}
          </p>
        )}
        <div className="mt-5 flex justify-end gap-2">
          <button
            type="button"
            onClick={onClose}
            className="rounded-lg px-3 py-1.5 text-sm font-medium text-slate-600 hover:bg-slate-100 dark:text-slate-300 dark:hover:bg-slate-800"
          >
            Cancel
          </button>
          <button
            type="button"
            disabled={busy}
            onClick={() => void submit()}
            className="rounded-lg bg-violet-600 px-3 py-1.5 text-sm font-semibold text-white shadow-sm hover:bg-violet-700 disabled:opacity-60"
          >
            {mode === "create" ? "Create notebook" : "Save"}
          </button>
        </div>
        <p className="mt-4 text-center text-[11px] text-slate-400">Enter to continue · Esc to cancel</p>
      </div>
    </div>
  );
}
