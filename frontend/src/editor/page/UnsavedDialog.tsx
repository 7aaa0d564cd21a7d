// Asked when a page with unsaved changes is left: discard, save, or keep editing.
import { keyLabel } from "../../api";
import { Modal, buttonClass } from "./Modal";

export function UnsavedDialog(props: { titleBlank: boolean; saving: boolean; onDiscard: () => void; onSave: () => void; onCancel: () => void }) {
  return (
    <Modal title="Unsaved changes" onClose={props.onCancel} footer={`${keyLabel("Ctrl+S")} to save · Esc to cancel`} testId="unsaved-dialog">
      <p className="mt-2 text-sm leading-relaxed text-slate-600 dark:text-slate-300">You have unsaved changes to this note. Save them before leaving?</p>
      {props.titleBlank && <p className="mt-2 text-sm font-medium text-amber-600 dark:text-amber-400">Add a title before you can save.</p>}
      <div className="mt-5 flex justify-end gap-2">
        <button type="button" className={buttonClass.plain} onClick={props.onDiscard}>
          Discard changes
        </button>
        <button type="button" className={buttonClass.primary} disabled={props.titleBlank || props.saving} onClick={props.onSave}>
          Save changes
        </button>
      </div>
    </Modal>
  );
}
