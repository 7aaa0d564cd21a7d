// The in-app confirm and prompt dialogs every view uses instead of the browser's own.
// One dialog at a time: a new request cancels the open one and takes its place.
import { useEffect, useRef, useState } from "react";

export interface DialogRequest {
  title: string;
  message?: string;
  label?: string;
  placeholder?: string;
  initial?: string;
  selectText?: boolean;
  danger?: boolean;
  confirmLabel?: string;
}

interface ActiveDialog {
  kind: "confirm" | "prompt";
  request: DialogRequest;
  finish: (confirmed: boolean, text: string) => void;
}

let show: ((dialog: ActiveDialog | null) => void) | null = null;
let active: ActiveDialog | null = null;

/** True while a confirm or prompt dialog is shown (it takes keys before anything else). */
export function isDialogOpen(): boolean {
  return active !== null;
}

function open(kind: "confirm" | "prompt", request: DialogRequest, finish: (confirmed: boolean, text: string) => void): void {
  if (active) {
    const previous = active;
    active = null;
    previous.finish(false, "");
  }
  let done = false;
  const dialog: ActiveDialog = {
    kind,
    request,
    finish: (confirmed, text) => {
      if (done) return;
      done = true;
      if (active === dialog) {
        active = null;
        show?.(null);
      }
      finish(confirmed, text);
    },
  };
  active = dialog;
  show!(dialog);
}

/** Asks a yes/no question; resolves to true when confirmed. */
export function askConfirm(request: DialogRequest): Promise<boolean> {
  if (!show) {
    const text = request.message ? `${request.title}\n\n${request.message}` : request.title;
    return Promise.resolve(window.confirm(text));
  }
  return new Promise((resolve) => open("confirm", request, (confirmed) => resolve(confirmed)));
}

/** Asks for a text; resolves to the entered text (possibly empty) or null when cancelled. */
export function askText(request: DialogRequest): Promise<string | null> {
  if (!show) {
    return Promise.resolve(window.prompt(request.label ?? request.title, request.initial ?? ""));
  }
  return new Promise((resolve) => open("prompt", request, (confirmed, text) => resolve(confirmed ? text : null)));
}

/** The dialog host; the root mounts it once. */
export function DialogHost() {
  const [dialog, setDialog] = useState<ActiveDialog | null>(null);
  const panel = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  const confirmButton = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    show = setDialog;
    return () => {
      show = null;
    };
  }, []);

  useEffect(() => {
    if (!dialog) return;
    const frame = requestAnimationFrame(() => {
      if (dialog.kind === "prompt" && input.current) {
        const field = input.current;
        field.focus();
        if (dialog.request.selectText ?? true) field.select();
        else field.setSelectionRange(field.value.length, field.value.length);
      } else {
        confirmButton.current?.focus();
      }
    });
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        event.preventDefault();
        event.stopPropagation();
        dialog.finish(false, "");
      } else if (event.key === "Enter" && !event.isComposing) {
        event.preventDefault();
        event.stopPropagation();
        dialog.finish(true, input.current?.value ?? "");
      } else if (!(event.target instanceof Node && panel.current?.contains(event.target))) {
        event.stopPropagation();
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener("keydown", onKey, true);
    };
  }, [dialog]);

  if (!dialog) return null;
  const { request } = dialog;
  return (
    <div
      className="fixed inset-0 z-[60] flex items-center justify-center bg-slate-900/40 p-4 backdrop-blur-[2px]"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) dialog.finish(false, "");
      }}
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-label={request.title}
        className="w-full max-w-md rounded-2xl border border-slate-200 bg-white p-5 shadow-2xl dark:border-slate-700 dark:bg-slate-900"
      >
        <h2 className="text-base font-semibold text-slate-900 dark:text-slate-100">{request.title}</h2>
        {request.message && <p className="mt-2 text-sm leading-relaxed text-slate-600 dark:text-slate-300">{request.message}</p>}
        {dialog.kind === "prompt" && (
          <label className="mt-4 block">
            {request.label && <span className="mb-1 block text-xs font-medium text-slate-500 dark:text-slate-400">{request.label}</span>}
            <input
              ref={input}
              defaultValue={request.initial ?? ""}
              placeholder={request.placeholder}
              className="w-full rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 outline-none focus:border-blue-500 focus:ring-2 focus:ring-blue-200 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-100"
            />
          </label>
        )}
        <div className="mt-5 flex justify-end gap-2">
          <button
            type="button"
            onClick={() => dialog.finish(false, "")}
            className="rounded-lg px-3 py-1.5 text-sm font-medium text-slate-600 hover:bg-slate-100 dark:text-slate-300 dark:hover:bg-slate-800"
          >
            Cancel
          </button>
          <button
            ref={confirmButton}
            type="button"
            onClick={() => dialog.finish(true, input.current?.value ?? "")}
            className={`rounded-lg px-3 py-1.5 text-sm font-semibold text-white shadow-sm ${
              request.danger ? "bg-red-600 hover:bg-red-700" : "bg-blue-600 hover:bg-blue-700"
            }`}
          >
            {request.confirmLabel ?? "OK"}
          </button>
        </div>
        <p className="mt-4 text-center text-[11px] text-slate-400">Enter to confirm · Esc to cancel</p>
      </div>
    </div>
  );
}
