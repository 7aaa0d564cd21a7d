// The format panel: the selected shapes' colours, line, text, opacity, shadow, rotation, position
// and size, kind, entity fields, lock, group and arrangement; a selected connector's line, route,
// ends and label; with nothing selected, the grid switch and tips.
import { PRESETS, presetColors } from "../draw/colors";
import { END_NAMES } from "../draw/markers";
import { applyPair, PAIRS } from "../model/cardinality";
import { align, distribute, type Alignment } from "../model/edit";
import { entityHeight, END_KINDS, NODE_KINDS } from "../../editor/markdown/records";
import type { DEdge, DNode, EntityField, Route, ShapeStyle } from "../model/types";
import { ColorChoice, NumberField, Row, Section, Toggles } from "./fields";
import { present, type EditorState } from "./store";
import type { EditorActions } from "./useDiagramEditor";

const DASH: ["solid" | "dashed" | "dotted", string][] = [["solid", "Solid"], ["dashed", "Dashed"], ["dotted", "Dotted"]];
const input = "min-w-0 flex-1 rounded border border-slate-300 bg-transparent px-1.5 py-0.5 dark:border-slate-600";
const stop = (e: React.KeyboardEvent) => e.stopPropagation();

function Fields({ n, actions }: { n: DNode; actions: EditorActions }) {
  const fields = n.fields ?? [];
  const set = (next: EntityField[]) => actions.mapNodes((x) => ({ ...x, fields: next, h: entityHeight(next.length) }), "fields");
  return (
    <Section title="Fields">
      {fields.map((f, i) => (
        <div key={i} className="flex items-center gap-1 text-sm">
          <select aria-label="Key" value={f.key} onChange={(e) => set(fields.map((x, j) => (j === i ? { ...x, key: e.target.value as EntityField["key"] } : x)))} className="rounded border border-slate-300 bg-transparent dark:border-slate-600">
            <option value="">—</option>
            <option value="PK">PK</option>
            <option value="FK">FK</option>
          </select>
          <input aria-label="Field name" value={f.name} onKeyDown={stop} onChange={(e) => set(fields.map((x, j) => (j === i ? { ...x, name: e.target.value } : x)))} className={input} />
          <input aria-label="Field type" value={f.type} onKeyDown={stop} onChange={(e) => set(fields.map((x, j) => (j === i ? { ...x, type: e.target.value } : x)))} className={`${input} w-14 flex-none`} />
          <button type="button" title="Remove field" onClick={() => set(fields.filter((_, j) => j !== i))} className="px-1 text-slate-500 hover:text-rose-600">×</button>
        </div>
      ))}
      <button type="button" onClick={() => set([...fields, { key: "", name: "field", type: "text" }])} className="self-start rounded px-1.5 text-sm text-blue-600 hover:bg-slate-100 dark:text-blue-400 dark:hover:bg-slate-700">
        + Add field
      </button>
    </Section>
  );
}

function ShapeFormat({ nodes, actions, dark }: { nodes: DNode[]; actions: EditorActions; dark: boolean }) {
  const n = nodes[0];
  const s = n.style ?? {};
  const ids = new Set(nodes.map((x) => x.id));
  const arrange = (how: Alignment) => actions.edit(align(actions.doc(), ids, how));
  return (
    <>
      <Section title="Colour">
        <div className="flex gap-1">
          {PRESETS.map((c) => {
            const p = presetColors(c, dark);
            return <button key={c} type="button" title={c} aria-label={`Colour ${c}`} aria-pressed={n.color === c} onClick={() => actions.mapNodes((x) => ({ ...x, color: c }))} className={`h-6 w-6 rounded border-2 ${n.color === c ? "ring-2 ring-blue-500 ring-offset-1" : ""}`} style={{ background: p.fill, borderColor: p.stroke }} />;
          })}
        </div>
        <ColorChoice label="Fill" none value={s.fill} onChange={(v) => actions.setStyle({ fill: v })} />
        <ColorChoice label="Line" value={s.stroke} onChange={(v) => actions.setStyle({ stroke: v })} />
        <ColorChoice label="Text" value={s.textColor} onChange={(v) => actions.setStyle({ textColor: v })} />
      </Section>
      <Section title="Line">
        <NumberField label="Width" value={s.strokeWidth ?? 1.5} min={0} max={12} step={0.5} onChange={(v) => actions.setStyle({ strokeWidth: v }, "strokeWidth")} />
        <Toggles label="Pattern" options={DASH} value={s.dash ?? "solid"} onChange={(v) => actions.setStyle({ dash: v === "solid" ? undefined : v })} />
      </Section>
      <Section title="Text">
        <NumberField label="Font size" value={s.fontSize ?? 13} min={6} max={72} onChange={(v) => actions.setStyle({ fontSize: v }, "fontSize")} />
        <Row label="Style">
          {(["bold", "italic", "underline"] as const).map((k) => (
            <button key={k} type="button" aria-pressed={!!s[k]} onClick={() => actions.setStyle({ [k]: !s[k] || undefined } as Partial<ShapeStyle>)} className={`rounded px-1.5 text-sm ${s[k] ? "bg-blue-100 text-blue-700 dark:bg-blue-900 dark:text-blue-200" : "hover:bg-slate-100 dark:hover:bg-slate-700"} ${k === "bold" ? "font-bold" : k === "italic" ? "italic" : "underline"}`}>
              {k[0].toUpperCase() + k.slice(1)}
            </button>
          ))}
        </Row>
        <Toggles<"left" | "center" | "right"> label="Align" options={[["left", "Left"], ["center", "Centre"], ["right", "Right"]]} value={s.align ?? (n.kind === "text" ? "left" : "center")} onChange={(v) => actions.setStyle({ align: v })} />
        <Toggles<"top" | "middle" | "bottom"> label="Vertical" options={[["top", "Top"], ["middle", "Middle"], ["bottom", "Bottom"]]} value={s.valign ?? "middle"} onChange={(v) => actions.setStyle({ valign: v })} />
      </Section>
      <Section title="Appearance">
        <NumberField label="Opacity %" value={Math.round((s.opacity ?? 1) * 100)} min={10} max={100} onChange={(v) => actions.setStyle({ opacity: v >= 100 ? undefined : v / 100 }, "opacity")} />
        <Row label="Shadow">
          <input type="checkbox" checked={!!s.shadow} onChange={(e) => actions.setStyle({ shadow: e.target.checked || undefined })} />
        </Row>
        <NumberField label="Rotation" value={n.rot ?? 0} min={0} max={359} step={5} onChange={(v) => actions.mapNodes((x) => ({ ...x, rot: v || undefined }), "rot")} />
      </Section>
      {nodes.length === 1 && (
        <Section title="Position and size">
          <NumberField label="X" value={n.x} min={-100000} max={100000} onChange={(v) => actions.mapNodes((x) => ({ ...x, x: v }), "x")} />
          <NumberField label="Y" value={n.y} min={-100000} max={100000} onChange={(v) => actions.mapNodes((x) => ({ ...x, y: v }), "y")} />
          <NumberField label="Width" value={n.w} min={10} max={100000} onChange={(v) => actions.mapNodes((x) => ({ ...x, w: v }), "w")} />
          {n.kind !== "entity" && <NumberField label="Height" value={n.h} min={10} max={100000} onChange={(v) => actions.mapNodes((x) => ({ ...x, h: v }), "h")} />}
        </Section>
      )}
      {n.kind !== "entity" && (
        <Section title="Kind">
          <select aria-label="Shape kind" value={n.kind} onChange={(e) => actions.mapNodes((x) => (x.kind === "entity" ? x : { ...x, kind: e.target.value }))} className="rounded border border-slate-300 bg-transparent px-1 py-0.5 text-sm dark:border-slate-600">
            {Object.entries(NODE_KINDS).filter(([k]) => k !== "entity").map(([k, v]) => (
              <option key={k} value={k}>{v.label}</option>
            ))}
          </select>
        </Section>
      )}
      {nodes.length === 1 && n.kind === "entity" && <Fields n={n} actions={actions} />}
      <Section title="Arrange">
        <Row label="Lock">
          <button type="button" onClick={actions.lock} className="rounded px-1.5 text-sm hover:bg-slate-100 dark:hover:bg-slate-700">{nodes.every((x) => x.locked) ? "Unlock" : "Lock in place"}</button>
        </Row>
        <Row label="Group">
          <button type="button" disabled={nodes.length < 2} onClick={actions.group} className="rounded px-1.5 text-sm hover:bg-slate-100 disabled:opacity-40 dark:hover:bg-slate-700">Group</button>
          <button type="button" disabled={!nodes.some((x) => x.group)} onClick={actions.ungroup} className="rounded px-1.5 text-sm hover:bg-slate-100 disabled:opacity-40 dark:hover:bg-slate-700">Ungroup</button>
        </Row>
        {nodes.length >= 2 && (
          <Row label="Align">
            {([["left", "Left"], ["center", "Centre"], ["right", "Right"], ["top", "Top"], ["middle", "Middle"], ["bottom", "Bottom"]] as [Alignment, string][]).map(([h, t]) => (
              <button key={h} type="button" onClick={() => arrange(h)} className="rounded px-1.5 text-xs hover:bg-slate-100 dark:hover:bg-slate-700">{t}</button>
            ))}
          </Row>
        )}
        {nodes.length >= 3 && (
          <Row label="Distribute">
            <button type="button" onClick={() => actions.edit(distribute(actions.doc(), ids, "horizontal"))} className="rounded px-1.5 text-xs hover:bg-slate-100 dark:hover:bg-slate-700">Horizontally</button>
            <button type="button" onClick={() => actions.edit(distribute(actions.doc(), ids, "vertical"))} className="rounded px-1.5 text-xs hover:bg-slate-100 dark:hover:bg-slate-700">Vertically</button>
          </Row>
        )}
        <Row label="Order">
          <button type="button" onClick={actions.front} className="rounded px-1.5 text-xs hover:bg-slate-100 dark:hover:bg-slate-700">Bring to front</button>
          <button type="button" onClick={actions.back} className="rounded px-1.5 text-xs hover:bg-slate-100 dark:hover:bg-slate-700">Send to back</button>
        </Row>
      </Section>
    </>
  );
}

function EdgeFormat({ e, actions }: { e: DEdge; actions: EditorActions }) {
  const set = (patch: Partial<DEdge>, key?: string) =>
    actions.mapEdges((x) => {
      const out: Record<string, unknown> = { ...x, ...patch };
      for (const k of Object.keys(out)) if (out[k] === undefined) delete out[k];
      return out as unknown as DEdge;
    }, key);
  const ends = END_KINDS.map((k): [string, string] => [k, END_NAMES[k] ?? k]);
  return (
    <>
      <Section title="Line">
        <ColorChoice label="Colour" value={e.stroke} onChange={(v) => set({ stroke: v })} />
        <NumberField label="Width" value={e.strokeWidth ?? 1.5} min={0.5} max={12} step={0.5} onChange={(v) => set({ strokeWidth: v }, "strokeWidth")} />
        <Toggles label="Pattern" options={DASH} value={e.dash ?? (e.dashed ? "dashed" : "solid")} onChange={(v) => set({ dash: v === "solid" ? undefined : v, dashed: v === "dashed" })} />
        <Toggles<Route> label="Route" options={[["straight", "Straight"], ["elbow", "Elbow (orthogonal)"], ["curved", "Curved"]]} value={e.route} onChange={(v) => set({ route: v, bend: undefined })} />
      </Section>
      <Section title="Ends">
        {(["start", "end"] as const).map((which) => (
          <Row key={which} label={which === "start" ? "Start" : "End"}>
            <select aria-label={which === "start" ? "Start end" : "End end"} value={e[which]} onChange={(ev) => set({ [which]: ev.target.value } as Partial<DEdge>)} className="rounded border border-slate-300 bg-transparent px-1 py-0.5 text-sm dark:border-slate-600">
              {ends.map(([k, t]) => <option key={k} value={k}>{t}</option>)}
            </select>
          </Row>
        ))}
        <Row label="Start text">
          <input aria-label="Start text (1, N, 0..*)" placeholder="Start text (1, N, 0..*)" maxLength={12} value={e.startText ?? ""} onKeyDown={stop} onChange={(ev) => set({ startText: ev.target.value.trim() || undefined }, "startText")} className={input} />
        </Row>
        <Row label="End text">
          <input aria-label="End text (1, N, 0..*)" placeholder="End text (1, N, 0..*)" maxLength={12} value={e.endText ?? ""} onKeyDown={stop} onChange={(ev) => set({ endText: ev.target.value.trim() || undefined }, "endText")} className={input} />
        </Row>
        <select aria-label="Relationship" value="" onChange={(ev) => ev.target.value && actions.mapEdges((x) => applyPair(x, PAIRS[Number(ev.target.value)]))} className="rounded border border-slate-300 bg-transparent px-1 py-0.5 text-sm dark:border-slate-600">
          <option value="">Relationship…</option>
          {PAIRS.map((p, i) => <option key={p.label} value={i}>{p.label}</option>)}
        </select>
      </Section>
      <Section title="Label">
        <input aria-label="Label" value={e.label} onKeyDown={stop} onChange={(ev) => set({ label: ev.target.value }, "label")} className={input} />
      </Section>
    </>
  );
}

export function FormatPanel({ state, actions, dark }: { state: EditorState; actions: EditorActions; dark: boolean }) {
  const d = present(state);
  const nodes = d.nodes.filter((n) => state.sel.has(n.id));
  const edges = d.edges.filter((e) => state.sel.has(e.id));
  return (
    <aside className="w-64 shrink-0 overflow-y-auto border-l border-slate-200 bg-white text-slate-800 dark:border-slate-700 dark:bg-slate-900 dark:text-slate-100" aria-label="Format">
      {nodes.length ? (
        <ShapeFormat nodes={nodes} actions={actions} dark={dark} />
      ) : edges.length ? (
        <EdgeFormat e={edges[0]} actions={actions} />
      ) : (
        <Section title="Diagram">
          <Row label="Grid & snap to grid">
            <input type="checkbox" checked={d.grid} onChange={actions.toggleGrid} />
          </Row>
          <ul className="list-disc pl-4 text-xs text-slate-500 dark:text-slate-400">
            <li>Drag a shape from the left, or double-click the canvas to add one.</li>
            <li>Hover a shape and drag from a blue dot or arrow to connect.</li>
            <li>Enter or F2 edits the selected shape's text.</li>
            <li>Drag on empty canvas to select several; hold Space to pan.</li>
          </ul>
        </Section>
      )}
    </aside>
  );
}
