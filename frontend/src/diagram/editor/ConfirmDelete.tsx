// Asking before the whole diagram is removed from the page.
export function ConfirmDelete({ onCancel, onConfirm }: { onCancel: () => void; onConfirm: () => void }) {
  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-slate-900/40" role="alertdialog" aria-label="Delete this diagram?">
      <div className="w-96 rounded-xl bg-white p-5 shadow-xl dark:bg-slate-800">
        <h2 className="mb-2 text-base font-semibold">Delete this diagram?</h2>
        <p className="mb-4 text-sm text-slate-600 dark:text-slate-300">The whole diagram is removed from the page (Ctrl+Z in the page brings it back).</p>
        <div className="flex justify-end gap-2">
          <button type="button" autoFocus onClick={onCancel} className="rounded px-3 py-1.5 text-sm hover:bg-slate-100 dark:hover:bg-slate-700">
            Cancel
          </button>
          <button type="button" onClick={onConfirm} className="rounded bg-rose-600 px-3 py-1.5 text-sm text-white hover:bg-rose-700">
            Delete
          </button>
        </div>
      </div>
    </div>
  );
}
