// A colour menu of the toolbar: presets in 8 columns, a clear entry and a custom colour.
import { useRef, useState } from "react";
import { hexToRgb, normalizeColor, rgbToHex, type ColorPreset } from "./colors";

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
        onMouseDown={(e) => e.preventDefault()} onClick={() => setOpen((o) => !o)}>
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

function CustomColor({ initial, onApply }: { initial: string; onApply: (v: string) => void }) {
  const [hex, setHex] = useState(initial);
  const rgb = hexToRgb(normalizeColor(hex) ?? initial);
  const valid = normalizeColor(hex);
  const setChannel = (i: number, v: string) => {
    const n = Math.max(0, Math.min(255, Number(v) || 0));
    const next = [...rgb];
    next[i] = n;
    setHex(rgbToHex(next[0], next[1], next[2]));
  };
  const apply = () => valid && onApply(valid);
  const onKey = (e: React.KeyboardEvent) => {
    if (e.key === "Enter") {
      e.preventDefault();
      apply();
    }
  };
  return (
    <div className="qn-custom-color">
      <span className="qn-swatch" style={{ background: valid ?? "transparent" }} />
      <input aria-label="Hex" value={hex} onChange={(e) => setHex(e.target.value)} onKeyDown={onKey} size={8} />
      {["r", "g", "b"].map((ch, i) => (
        <input key={ch} aria-label={ch} type="number" min={0} max={255} value={rgb[i]} onChange={(e) => setChannel(i, e.target.value)} onKeyDown={onKey} />
      ))}
      <button type="button" disabled={!valid} onClick={apply}>Apply</button>
    </div>
  );
}
