// The settings sidebar of the graph view: filters, colour groups, display and forces. Keys typed
// in it (other than Escape) stay in it, so the views beneath never take them for their own.
import type { KeyboardEvent } from "react";
import { iconButton, panelButton, PanelSection, SliderRow, ToggleRow } from "./controls";
import { nextGroupColor } from "./settings";
import type { GraphMode, GraphSections, GraphSettings } from "./types";
import type { TimelinePhase } from "./useTimeline";

export interface GraphSettingsPanelProps {
  mode: GraphMode;
  settings: GraphSettings;
  update: (change: Partial<GraphSettings>) => void;
  restoreDefaults: () => void;
  onClose: () => void;
  timeline: TimelinePhase;
  onPlay: () => void;
  onRearrange: () => void;
}

const PLAY_TOOLTIP: Record<TimelinePhase, string> = {
  off: "Play the timeline: pages appear in the order they were created (Space)",
  playing: "Pause the timeline (Space)",
  paused: "Resume the timeline (Space)",
};

const input =
  "w-full rounded-md border border-slate-200 bg-white px-2 py-1 text-sm text-slate-800 placeholder:text-slate-400 focus:border-blue-400 focus:outline-none dark:border-slate-600 dark:bg-slate-800 dark:text-slate-100";

export function GraphSettingsPanel({ mode, settings, update, restoreDefaults, onClose, timeline, onPlay, onRearrange }: GraphSettingsPanelProps) {
  const local = mode === "local";
  const toggleSection = (key: keyof GraphSections) => update({ open: { ...settings.open, [key]: !settings.open[key] } });
  const keepKeys = (event: KeyboardEvent) => {
    if (event.key !== "Escape") event.stopPropagation();
  };
  const groups = settings.groups;
  const setGroup = (index: number, change: Partial<(typeof groups)[number]>) =>
    update({ groups: groups.map((group, i) => (i === index ? { ...group, ...change } : group)) });

  return (
    <div
      className="absolute top-3 right-3 z-10 flex max-h-[calc(100%-1.5rem)] w-64 flex-col overflow-hidden rounded-xl border border-slate-200 bg-white/95 shadow-lg backdrop-blur dark:border-slate-700 dark:bg-slate-900/95"
      onKeyDown={keepKeys}
      data-testid="graph-settings"
    >
      <div className="flex items-center justify-end gap-1 border-b border-slate-200 px-2 py-1.5 dark:border-slate-700">
        <button type="button" className={iconButton} title={PLAY_TOOLTIP[timeline]} aria-label={timeline === "playing" ? "Pause timeline" : "Play timeline"} onClick={onPlay}>
          {timeline === "playing" ? (
            <svg viewBox="0 0 20 20" className="h-4 w-4" fill="currentColor" aria-hidden>
              <rect x="5" y="4" width="3.5" height="12" rx="1" />
              <rect x="11.5" y="4" width="3.5" height="12" rx="1" />
            </svg>
          ) : (
            <svg viewBox="0 0 20 20" className="h-4 w-4" fill="currentColor" aria-hidden>
              <path d="M6 4l10 6-10 6z" />
            </svg>
          )}
        </button>
        <button type="button" className={iconButton} title="Restore default settings" aria-label="Restore default settings" onClick={restoreDefaults}>
          <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round" aria-hidden>
            <path d="M4 10a6 6 0 1 0 2-4.5M4 3.5v3h3" />
          </svg>
        </button>
        <button type="button" className={iconButton} title="Close settings" aria-label="Close graph settings" onClick={onClose}>
          <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round" aria-hidden>
            <path d="M5 5l10 10M15 5L5 15" />
          </svg>
        </button>
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto">
        <PanelSection title="Filters" open={settings.open.filters} onToggle={() => toggleSection("filters")}>
          <input
            type="search"
            className={input}
            placeholder="Search files…  (text #tag $subject)"
            aria-label="Search files"
            value={settings.search}
            onChange={(event) => update({ search: event.target.value })}
          />
          {local && (
            <>
              <SliderRow label="Depth" value={settings.depth} min={1} max={5} step={1} onChange={(depth) => update({ depth })} />
              <ToggleRow label="Incoming links" checked={settings.incoming} onChange={(incoming) => update({ incoming })} />
              <ToggleRow label="Outgoing links" checked={settings.outgoing} onChange={(outgoing) => update({ outgoing })} />
              <ToggleRow label="Neighbor links" checked={settings.neighborLinks} onChange={(neighborLinks) => update({ neighborLinks })} />
            </>
          )}
          <ToggleRow label="Tags" checked={settings.showTags} onChange={(showTags) => update({ showTags })} />
          <ToggleRow label="Subjects" checked={settings.showSubjects} onChange={(showSubjects) => update({ showSubjects })} />
          <ToggleRow label="Attachments" checked={settings.showAttachments} onChange={(showAttachments) => update({ showAttachments })} />
          <ToggleRow label="Existing files only" checked={settings.existingOnly} onChange={(existingOnly) => update({ existingOnly })} />
          {!local && <ToggleRow label="Orphans" checked={settings.showOrphans} onChange={(showOrphans) => update({ showOrphans })} />}
        </PanelSection>
        <PanelSection title="Groups" open={settings.open.groups} onToggle={() => toggleSection("groups")}>
          {groups.map((group, index) => (
            <div key={index} className="flex items-center gap-1.5">
              <input
                type="color"
                aria-label="Group colour"
                value={group.color}
                onChange={(event) => setGroup(index, { color: event.target.value })}
                className="h-7 w-7 shrink-0 cursor-pointer rounded border border-slate-200 bg-transparent p-0.5 dark:border-slate-600"
              />
              <input
                type="text"
                className={input}
                placeholder="text #tag $subject"
                aria-label="Group query"
                value={group.query}
                onChange={(event) => setGroup(index, { query: event.target.value })}
              />
              <button type="button" className={iconButton} title="Remove group" aria-label="Remove group" onClick={() => update({ groups: groups.filter((_, i) => i !== index) })}>
                <svg viewBox="0 0 20 20" className="h-3.5 w-3.5" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round" aria-hidden>
                  <path d="M5 5l10 10M15 5L5 15" />
                </svg>
              </button>
            </div>
          ))}
          <button type="button" className={panelButton} onClick={() => update({ groups: [...groups, { query: "", color: nextGroupColor(groups) }] })}>
            New group
          </button>
        </PanelSection>
        <PanelSection title="Display" open={settings.open.display} onToggle={() => toggleSection("display")}>
          <ToggleRow label="Arrows" checked={settings.showArrows} onChange={(showArrows) => update({ showArrows })} />
          <SliderRow label="Text fade threshold" value={settings.textFade} min={-3} max={3} step={0.1} onChange={(textFade) => update({ textFade })} />
          <SliderRow label="Node size" value={settings.nodeSize} min={0.1} max={5} step={0.1} onChange={(nodeSize) => update({ nodeSize })} />
          <SliderRow label="Link thickness" value={settings.linkThickness} min={0.1} max={5} step={0.1} onChange={(linkThickness) => update({ linkThickness })} />
          <div className="flex gap-2 pt-1">
            <button type="button" className={panelButton} title="Pages appear one by one in the order they were created (Space)" onClick={onPlay}>
              ▶ Play timeline
            </button>
            <button type="button" className={panelButton} title="Lay the graph out again from scratch" onClick={onRearrange}>
              Re-arrange
            </button>
          </div>
        </PanelSection>
        <PanelSection title="Forces" open={settings.open.forces} onToggle={() => toggleSection("forces")}>
          <SliderRow label="Center force" value={settings.centerForce} min={0} max={1} step={0.01} onChange={(centerForce) => update({ centerForce })} />
          <SliderRow label="Repel force" value={settings.repelForce} min={0} max={20} step={0.1} onChange={(repelForce) => update({ repelForce })} />
          <SliderRow label="Link force" value={settings.linkForce} min={0} max={1} step={0.01} onChange={(linkForce) => update({ linkForce })} />
          <SliderRow label="Link distance" value={settings.linkDistance} min={30} max={500} step={1} onChange={(linkDistance) => update({ linkDistance })} />
        </PanelSection>
      </div>
    </div>
  );
}
