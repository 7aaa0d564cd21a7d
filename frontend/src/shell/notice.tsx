// The short notice: one text at a time, shown for 4 seconds; a new one replaces it.
import { useEffect, useState } from "react";

const NOTICE_MS = 4000;
let publish: ((text: string, serial: number) => void) | null = null;
let serial = 0;

export function showNotice(text: string): void {
  serial++;
  publish?.(text, serial);
}

export function NoticeHost() {
  const [notice, setNotice] = useState<{ text: string; serial: number } | null>(null);
  useEffect(() => {
    publish = (text, n) => setNotice({ text, serial: n });
    return () => {
      publish = null;
    };
  }, []);
  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(null), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [notice]);
  if (!notice) return null;
  return (
    <div
      role="status"
      className="fixed right-4 bottom-4 z-50 max-w-sm rounded-xl bg-slate-900/95 px-4 py-2.5 text-sm text-white shadow-lg dark:bg-slate-100 dark:text-slate-900"
    >
      {notice.text}
    </div>
  );
}
