// The title of the page: a large header with subject and tags for a new loose page, until the
// body has had the focus; a compact title field otherwise. The title keeps no "#" or "$".
import { useId } from "react";
import { TagInput } from "./TagInput";
import { cleanTitle } from "./state";

export interface TitleProps {
  title: string;
  readOnly: boolean;
  onTitle(title: string): void;
  onToBody(): void;
}

export function CompactTitle(props: TitleProps) {
  return (
    <input
      data-testid="page-title"
      value={props.title}
      readOnly={props.readOnly}
      placeholder="Untitled"
      onChange={(e) => props.onTitle(cleanTitle(e.target.value))}
      onKeyDown={(e) => {
        if (e.key === "Enter") {
          e.preventDefault();
          props.onToBody();
        }
      }}
      className="w-full bg-transparent text-2xl font-bold text-slate-900 outline-none placeholder:text-slate-300 dark:text-slate-50 dark:placeholder:text-slate-600"
    />
  );
}

export function LargeHeader(props: TitleProps & { subject: string; subjects: string[]; tags: string[]; onSubject(s: string): void; onTags(t: string[]): void }) {
  const ids = useId();
  const subjectId = `${ids}-subject`;
  const tagsId = `${ids}-tags`;
  const listId = `${ids}-subjects`;
  const focus = (id: string) => document.getElementById(id)?.focus();
  return (
    <div className="mb-4 space-y-2" data-testid="large-header">
      <input
        data-testid="page-title"
        value={props.title}
        readOnly={props.readOnly}
        autoFocus
        placeholder="Untitled"
        onChange={(e) => props.onTitle(cleanTitle(e.target.value))}
        onKeyDown={(e) => {
          if (e.key !== "Enter") return;
          e.preventDefault();
          if (e.shiftKey) props.onToBody();
          else focus(subjectId);
        }}
        className="w-full bg-transparent text-4xl font-bold text-slate-900 outline-none placeholder:text-slate-300 dark:text-slate-50 dark:placeholder:text-slate-600"
      />
      <input
        id={subjectId}
        data-testid="page-subject"
        list={listId}
        value={props.subject}
        readOnly={props.readOnly}
        placeholder="Subject"
        onChange={(e) => props.onSubject(e.target.value)}
        onKeyDown={(e) => {
          if (e.key !== "Enter") return;
          e.preventDefault();
          if (e.shiftKey) props.onToBody();
          else focus(tagsId);
        }}
        className="w-full bg-transparent text-base text-slate-600 outline-none placeholder:text-slate-300 dark:text-slate-300 dark:placeholder:text-slate-600"
      />
      <datalist id={listId}>
        {props.subjects.map((s) => (
          <option key={s} value={s} />
        ))}
      </datalist>
      <TagInput inputId={tagsId} tags={props.tags} disabled={props.readOnly} onChange={props.onTags} onShiftEnter={props.onToBody} />
    </div>
  );
}
