// About: the logo, the name, the version and the legal notice.
import { APP_VERSION } from "./buildInfo";

export function AboutTab() {
  return (
    <div className="flex flex-col items-center gap-2 py-8 text-center">
      <img src="img/QuillNest.svg" alt="Quillnest logo" className="h-16 w-16" />
      <div className="text-lg font-semibold text-slate-900 dark:text-slate-100">Quillnest</div>
      <div className="text-sm text-slate-500 dark:text-slate-400">Version {APP_VERSION}</div>
      <p className="mt-4 text-xs text-slate-400">© 2026 The Quillnest authors. Provided as is, without warranty of any kind.</p>
    </div>
  );
}
