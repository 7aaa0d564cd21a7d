// A colour menu of the toolbar: presets in 8 columns, a clear entry and a custom colour.
import { useRef, useState } from "react";
import { hexToRgb, hsvToRgb, normalizeColor, rgbToHex, rgbToHsv, type ColorPreset } from "./colors";

const CLOSE_DELAY_MS = 220;

export interface ColorMenuProps {
  label: string;
  glyph: string;
  presets: ColorPreset[];
  clearLabel: string;
  current: string | null;
  onPick: (value: string | null) => void;
}

export function ColorMenu({ label, glyph, presets, clearLabel, current, onPick }: ColorMenuProps) {
  const [open, setOpen] = useState(false);
  const [custom, setCustom] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const keep = () => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
  };
  const close = () => {
    keep();
    timer.current = setTimeout(() => {
      setOpen(false);
      setCustom(false);
    }, CLOSE_DELAY_MS);
  };
  const pick = (v: string | null) => {
    onPick(v);
    setOpen(false);
    setCustom(false);
  };
  return (
    <div className="qn-tb-menu" onMouseEnter={() => { keep(); setOpen(true); }} onMouseLeave={close}>
      <button type="button" className="qn-tb-btn" title={label} aria-label={label} aria-haspopup="menu" aria-expanded={open}
        onMouseDown={(e) => e.preventDefault()} onClick={() => { keep(); setOpen(true); }}>
        <span className="qn-color-glyph">{glyph}</span>
        <span className="qn-color-bar" style={{ background: current ?? "transparent" }} />
      </button>
      {open && (
        <div className="qn-tb-popup qn-color-popup" role="menu" aria-label={label}>
          <button type="button" className="qn-color-clear" onMouseDown={(e) => e.preventDefault()} onClick={() => pick(null)}>{clearLabel}</button>
          <div className="qn-color-grid">
            {presets.map((p) => (
              <button key={p.value} type="button" title={p.name} aria-label={p.name} className={`qn-swatch${current === p.value ? " is-active" : ""}`}
                style={{ background: p.value }} onMouseDown={(e) => e.preventDefault()} onClick={() => pick(p.value)} />
            ))}
          </div>
          {custom ? <CustomColor initial={current ?? presets[0].value} onApply={pick} /> : (
            <button type="button" className="qn-color-clear" onMouseDown={(e) => e.preventDefault()} onClick={() => setCustom(true)}>Custom color…</button>
          )}
        </div>
      )}
    </div>
  );
}

/** The custom colour: a saturation/value square, a hue bar, a hex field and r, g, b fields. */
function CustomColor({ initial, onApply }: { initial: string; onApply: (v: string) => void }) {
  const [hsv, setHsv] = useState(() => rgbToHsv(...hexToRgb(initial)));
  const [hex, setHex] = useState(() => normalizeColor(initial) ?? "#000000");
  const valid = normalizeColor(hex);
  const rgb = hexToRgb(valid ?? "#000000");
  const fromHsv = (h: number, s: number, v: number) => {
    setHsv([h, s, v]);
    setHex(rgbToHex(...hsvToRgb(h, s, v)));
  };
  const fromHex = (text: string) => {
    setHex(text);
    const v = normalizeColor(text);
    if (v) setHsv(rgbToHsv(...hexToRgb(v)));
  };
  const setChannel = (i: number, v: string) => {
    const next = [...rgb] as [number, number, number];
    next[i] = Math.max(0, Math.min(255, Math.round(Number(v) || 0)));
    fromHex(rgbToHex(...next));
  };
  const apply = () => valid && onApply(valid);
  const onKey = (e: React.KeyboardEvent) => {
    if (e.key === "Enter") {
      e.preventDefault();
      apply();
    }
  };
  const [h, sat, val] = hsv;
  return (
    <div className="qn-custom-color" data-testid="custom-color">
      <DragArea className="qn-sv-square" label="Saturation and brightness" style={{ background: `linear-gradient(to top, #000, transparent), linear-gradient(to right, #fff, ${rgbToHex(...hsvToRgb(h, 1, 1))})` }}
        onPoint={(x, y) => fromHsv(h, x, 1 - y)}>
        <span className="qn-sv-knob" style={{ left: `${sat * 100}%`, top: `${(1 - val) * 100}%` }} />
      </DragArea>
      <DragArea className="qn-hue-bar" label="Hue" onPoint={(x) => fromHsv(Math.min(359.9, x * 360), sat, val)}>
        <span className="qn-hue-knob" style={{ left: `${(h / 360) * 100}%` }} />
      </DragArea>
      <div className="qn-custom-fields">
        <span className="qn-swatch" style={{ background: valid ?? "transparent" }} />
        <input aria-label="Hex" value={hex} onChange={(e) => fromHex(e.target.value)} onKeyDown={onKey} size={8} />
        {["r", "g", "b"].map((ch, i) => (
          <input key={ch} aria-label={ch} type="number" min={0} max={255} value={rgb[i]} onChange={(e) => setChannel(i, e.target.value)} onKeyDown={onKey} />
        ))}
        <button type="button" disabled={!valid} onClick={apply}>Apply</button>
      </div>
    </div>
  );
}

/** An area that reports where the pointer is pressed and dragged, as fractions of its size. */
function DragArea({ className, label, style, onPoint, children }: { className: string; label: string; style?: React.CSSProperties; onPoint: (x: number, y: number) => void; children: React.ReactNode }) {
  const at = (el: HTMLElement, e: { clientX: number; clientY: number }) => {
    const r = el.getBoundingClientRect();
    const f = (v: number, a: number, w: number) => (w > 0 ? Math.max(0, Math.min(1, (v - a) / w)) : 0);
    onPoint(f(e.clientX, r.left, r.width), f(e.clientY, r.top, r.height));
  };
  return (
    <div className={className} role="slider" aria-label={label} style={style}
      onMouseDown={(e) => e.preventDefault()}
      onPointerDown={(e) => {
        const el = e.currentTarget;
        el.setPointerCapture?.(e.pointerId);
        at(el, e);
        const move = (ev: PointerEvent) => at(el, ev);
        const up = () => {
          el.removeEventListener("pointermove", move);
          el.removeEventListener("pointerup", up);
        };
        el.addEventListener("pointermove", move);
        el.addEventListener("pointerup", up);
      }}>
      {children}
    </div>
  );
}
