// The signature pad: draw with the mouse, pen or finger on a transparent area, insert the
// trimmed drawing as a picture (kept for reuse or not), or insert a saved signature.
import { useCallback, useEffect, useRef, useState, type PointerEvent } from "react";
import type { Editor } from "@tiptap/core";
import { bytesToArray, deleteSignature, errorText, listAssets, saveAsset } from "../../api";
import { isDialogOpen } from "../../shell/dialogs";
import { galleryUrl } from "../../ui/galleryUrl";
import { Modal, buttonClass } from "../page/Modal";
import { insertPicturePath } from "./inserts";
import { ResultLine } from "./parts";
import { PAD_HEIGHT, PAD_WIDTH, SIGNATURES, STROKE_COLOUR, STROKE_WIDTH, saveSignature, signatureFileName, trimmedPng } from "./signature";
import { Tile } from "./Tile";
import { assetsDirOnce } from "./useGallery";

const CHECKERBOARD = "repeating-conic-gradient(#e2e8f0 0% 25%, #ffffff 0% 50%) 0 0 / 16px 16px";

export function SignaturePad({ editor, onClose }: { editor: Editor; onClose: () => void }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const drawing = useRef(false);
  const [ratio] = useState(() => window.devicePixelRatio || 1);
  const [drawn, setDrawn] = useState(false);
  const [reuse, setReuse] = useState(true);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [saved, setSaved] = useState<string[]>([]);
  const [assetsDir, setAssetsDir] = useState<string | null>(null);
  const close = useRef(onClose);
  close.current = onClose;

  const loadSaved = useCallback(() => {
    Promise.all([assetsDirOnce(), listAssets(SIGNATURES)])
      .then(([dir, paths]) => {
        setAssetsDir(dir);
        setSaved(paths);
      })
      .catch((e: unknown) => setError(errorText(e)));
  }, []);

  useEffect(() => {
    loadSaved();
    const ctx = canvas.current?.getContext("2d");
    if (ctx) {
      ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
      ctx.lineWidth = STROKE_WIDTH;
      ctx.lineCap = "round";
      ctx.lineJoin = "round";
      ctx.strokeStyle = STROKE_COLOUR;
    }
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape" || isDialogOpen()) return;
      e.preventDefault();
      e.stopPropagation();
      close.current();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [loadSaved, ratio]);

  const point = (e: PointerEvent<HTMLCanvasElement>) => {
    const rect = e.currentTarget.getBoundingClientRect();
    return { x: ((e.clientX - rect.left) * PAD_WIDTH) / rect.width, y: ((e.clientY - rect.top) * PAD_HEIGHT) / rect.height };
  };
  const ctx = () => canvas.current?.getContext("2d") ?? null;

  const insert = (path: string) => {
    if (editor.isDestroyed) return;
    insertPicturePath(editor, path);
    close.current();
  };

  const insertDrawing = async () => {
    const area = canvas.current;
    if (!area || busy) return;
    setBusy(true);
    setError(null);
    try {
      const png = await trimmedPng(area, ratio);
      if (!png) return;
      const path = await saveSignature(png, reuse, (bytes, ext, name, subdir) => saveAsset(bytesToArray(bytes), ext, name, subdir));
      insert(path);
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  const clear = () => {
    const c = ctx();
    c?.clearRect(0, 0, PAD_WIDTH, PAD_HEIGHT);
    setDrawn(false);
  };

  return (
    <Modal title="Draw your signature" onClose={onClose} testId="signature-pad" width="max-w-[540px]">
      <div className="mt-3 overflow-hidden rounded-xl border border-slate-300 dark:border-slate-600" style={{ background: CHECKERBOARD }}>
        <canvas
          ref={canvas}
          width={Math.round(PAD_WIDTH * ratio)}
          height={Math.round(PAD_HEIGHT * ratio)}
          aria-label="Signature drawing area"
          data-testid="signature-canvas"
          className="block w-full cursor-crosshair touch-none"
          style={{ aspectRatio: `${PAD_WIDTH} / ${PAD_HEIGHT}` }}
          onPointerDown={(e) => {
            const c = ctx();
            if (!c || e.button !== 0) return;
            e.currentTarget.setPointerCapture(e.pointerId);
            drawing.current = true;
            const { x, y } = point(e);
            c.beginPath();
            c.moveTo(x, y);
            c.lineTo(x + 0.01, y);
            c.stroke();
            setDrawn(true);
          }}
          onPointerMove={(e) => {
            const c = ctx();
            if (!c || !drawing.current) return;
            const { x, y } = point(e);
            c.lineTo(x, y);
            c.stroke();
          }}
          onPointerUp={() => void (drawing.current = false)}
          onPointerCancel={() => void (drawing.current = false)}
        />
      </div>
      <p className="mt-2 text-xs text-slate-500 dark:text-slate-400">The background is transparent — the signature overlays the page like real ink.</p>
      <div className="mt-3 flex items-center gap-2">
        <label className="mr-auto flex items-center gap-2 text-sm text-slate-700 dark:text-slate-200">
          <input type="checkbox" checked={reuse} onChange={(e) => setReuse(e.target.checked)} className="h-4 w-4 accent-blue-600" />
          Save for reuse
        </label>
        <button type="button" className={buttonClass.plain} onClick={clear}>
          Clear
        </button>
        <button type="button" className={buttonClass.plain} onClick={onClose}>
          Cancel
        </button>
        <button type="button" className={buttonClass.primary} disabled={!drawn || busy} onClick={() => void insertDrawing()}>
          {busy ? "Inserting…" : "Insert"}
        </button>
      </div>
      <ResultLine result={error ? { text: error, ok: false } : null} />
      {saved.length > 0 && (
        <div className="mt-4">
          <h3 className="mb-1.5 text-xs font-semibold text-slate-600 dark:text-slate-300">Saved signatures</h3>
          <div className="grid grid-cols-4 gap-2" data-testid="saved-signatures">
            {saved.map((path) => (
              <Tile
                key={path}
                testId="saved-signature"
                title="Insert this saved signature"
                removeTitle="Delete this saved signature"
                onInsert={() => insert(path)}
                onRemove={() =>
                  void deleteSignature(signatureFileName(path))
                    .then(loadSaved)
                    .catch((e: unknown) => setError(errorText(e)))
                }
              >
                <img src={galleryUrl(path, assetsDir)} alt="" draggable={false} className="h-full w-full object-contain p-1" style={{ background: CHECKERBOARD }} />
              </Tile>
            ))}
          </div>
        </div>
      )}
    </Modal>
  );
}
