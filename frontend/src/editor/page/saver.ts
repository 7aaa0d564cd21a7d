// The saving rules of an open page, apart from React so that they can be driven step by step
// in tests: dirty tracking against the last loaded or saved signature, auto-save 800 ms after
// the last change, explicit saves, one save at a time (a save asked for while one is on its way
// runs once when it ends), view-state updates that are not sent twice, the flush when the
// window is being left, and the quiet period a deletion needs.
import { errorText, type Note, type NoteInput } from "../../api";
import { changeSignature, noteInput, viewStateKey, type PageState, type SaveStatus } from "./state";

export const AUTO_SAVE_MS = 800;

export interface SaverHost {
  saveNote(input: NoteInput, options?: { keepalive?: boolean }): Promise<Note>;
  setViewState(id: string, wrap: boolean, preview: boolean, sidebar: string, cursor: number): Promise<unknown>;
  /** Called once when a page is stored for the first time. */
  onCreated?(note: Note): void;
  /** The message strip: a message, or null to clear it. */
  onMessage(message: string | null): void;
  /** Whether auto-save is on (read at every change). */
  autoSave(): boolean;
}

export type SaveOutcome = "saved" | "failed" | "blocked";

export interface SaverSnapshot {
  state: PageState;
  status: SaveStatus;
  dirty: boolean;
  loaded: boolean;
  saving: boolean;
}

export class PageSaver {
  private state: PageState;
  private baseline: string;
  private viewKey: string;
  private status: SaveStatus;
  private loaded = false;
  private inFlight: Promise<unknown> | null = null;
  private again = false;
  private waiting: ((outcome: SaveOutcome) => void)[] = [];
  private timer: ReturnType<typeof setTimeout> | null = null;
  private deleting = false;
  private listeners = new Set<() => void>();
  private snap: SaverSnapshot;
  private cursorSource: (() => number | null) | null = null;
  private bodySource: (() => string | null) | null = null;

  constructor(
    initial: PageState,
    private readonly host: SaverHost,
  ) {
    this.state = initial;
    this.baseline = changeSignature(initial);
    this.viewKey = viewStateKey(initial);
    this.status = "idle";
    this.snap = this.makeSnapshot();
  }

  /** The page as stored (or a new page) is in: it becomes the baseline. */
  markLoaded(state: PageState): void {
    this.cancelTimer();
    this.state = state;
    this.baseline = changeSignature(state);
    this.viewKey = viewStateKey(state);
    this.status = state.id ? "saved" : "idle";
    this.loaded = true;
    this.emit();
  }

  markLoadFailed(message: string): void {
    this.status = "error";
    this.host.onMessage(message);
    this.emit();
  }

  get current(): PageState {
    return this.state;
  }

  isDirty(): boolean {
    return changeSignature(this.state) !== this.baseline;
  }

  isLoaded(): boolean {
    return this.loaded;
  }

  isSaving(): boolean {
    return this.inFlight !== null;
  }

  /** A change of the page's content (title, subject, tags, language, font or body). */
  update(patch: Partial<PageState>): void {
    this.state = { ...this.state, ...patch };
    if (!this.loaded) return this.emit();
    if (this.isDirty()) {
      if (this.status !== "saving") this.status = "unsaved";
      if (this.host.autoSave() && this.state.title.trim() !== "" && !this.deleting) this.schedule();
      else this.cancelTimer();
    } else {
      this.cancelTimer();
      if (this.status === "unsaved") this.status = this.state.id ? "saved" : "idle";
    }
    this.emit();
  }

  /** A change of wrap, preview or sidebar tab. A saved page without changes tells the host at
   *  once (unless it already has that view state); a page with changes takes it with its save. */
  updateView(patch: Partial<Pick<PageState, "wrap" | "preview" | "sidebar">>): void {
    this.state = { ...this.state, ...patch };
    if (this.loaded && this.state.id && !this.isDirty()) {
      const key = viewStateKey(this.state);
      if (key !== this.viewKey) {
        this.viewKey = key;
        this.sendViewState();
      }
    }
    this.emit();
  }

  /** The selection moved: remembered for the next save or view-state update, nothing is sent. */
  setCursor(cursor: number): void {
    this.state.cursor = cursor;
  }

  /** Where the selection is read from when a save or a view state is sent. */
  readCursorFrom(source: (() => number | null) | null): void {
    this.cursorSource = source;
  }

  /** Where the current body is read from before a save or a leaving decision: the surface hands
   *  its text over after the change is painted, so a save asked for at once reads it here. */
  readBodyFrom(source: (() => string | null) | null): void {
    this.bodySource = source;
  }

  /** Takes the body the surface holds now, when it differs from the last one handed over. */
  syncBody(): void {
    if (!this.loaded || !this.bodySource) return;
    const body = this.bodySource();
    if (typeof body === "string" && body !== this.state.body) this.update({ body });
  }

  private takeCursor(): void {
    const cursor = this.cursorSource?.();
    if (typeof cursor === "number" && cursor >= 0) this.state.cursor = cursor;
  }

  /** Sends the view state with the current cursor (when leaving a saved page). */
  sendViewState(): void {
    this.takeCursor();
    const s = this.state;
    if (!s.id) return;
    this.host.setViewState(s.id, s.wrap, s.preview, s.sidebar, s.cursor).catch(() => {});
  }

  /** Saves the page. An explicit save reports a missing title and settles an unchanged page as
   *  saved. While a save is on its way the request is remembered and runs once it ends; the
   *  promise then settles with that later save. */
  save(explicit = false, options: { keepalive?: boolean } = {}): Promise<SaveOutcome> {
    if (this.deleting) return Promise.resolve("blocked");
    this.syncBody();
    if (this.state.title.trim() === "") {
      if (explicit) this.host.onMessage("Title is required.");
      return Promise.resolve("blocked");
    }
    if (!this.isDirty() && !this.inFlight) {
      if (explicit && this.state.id) {
        this.status = "saved";
        this.emit();
      }
      return Promise.resolve("saved");
    }
    if (this.inFlight) {
      this.again = true;
      return new Promise((resolve) => this.waiting.push(resolve));
    }
    return this.send(options);
  }

  private async send(options: { keepalive?: boolean }): Promise<SaveOutcome> {
    this.cancelTimer();
    this.takeCursor();
    const sent = { ...this.state, tags: [...this.state.tags] };
    const signature = changeSignature(sent);
    this.status = "saving";
    this.host.onMessage(null);
    this.emit();
    let outcome: SaveOutcome;
    const call = this.host.saveNote(noteInput(sent), options);
    this.inFlight = call;
    try {
      const note = await call;
      const created = this.state.id === null;
      this.state = { ...this.state, id: note.id, updatedAt: note.updatedAt || new Date().toISOString() };
      if (created) this.host.onCreated?.(note);
      this.viewKey = viewStateKey(sent);
      this.baseline = signature;
      this.status = this.isDirty() ? "unsaved" : "saved";
      outcome = "saved";
    } catch (error) {
      this.status = "error";
      this.host.onMessage(errorText(error));
      outcome = "failed";
    }
    this.inFlight = null;
    const waiting = this.waiting;
    this.waiting = [];
    if (this.again && !this.deleting) {
      this.again = false;
      this.emit();
      const next = this.save(false);
      next.then((o) => waiting.forEach((resolve) => resolve(o)));
    } else {
      this.again = false;
      this.emit();
      waiting.forEach((resolve) => resolve(this.deleting ? "blocked" : outcome));
    }
    return outcome;
  }

  /** The window is going away: with auto-save on, unsaved text leaves now, on a request that
   *  outlives the page. A stored page's save may overtake one still on its way (same id, newer
   *  text); a new page's first save is never doubled. */
  flush(): void {
    if (!this.loaded || this.deleting) return;
    this.syncBody();
    if (!this.isDirty()) return;
    if (!this.host.autoSave() || this.state.title.trim() === "") return;
    if (this.inFlight && this.state.id === null) {
      this.again = true;
      return;
    }
    this.cancelTimer();
    this.takeCursor();
    this.host.saveNote(noteInput(this.state), { keepalive: true }).catch(() => {});
  }

  /** Stops all saving for a deletion, once the save on its way (if any) has ended. */
  async beginDelete(): Promise<void> {
    this.deleting = true;
    this.cancelTimer();
    this.again = false;
    if (this.inFlight) await this.inFlight.catch(() => {});
  }

  cancelDelete(): void {
    this.deleting = false;
  }

  cancelTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  dispose(): void {
    this.cancelTimer();
    this.listeners.clear();
  }

  private schedule(): void {
    this.cancelTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.save(false);
    }, AUTO_SAVE_MS);
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  snapshot(): SaverSnapshot {
    return this.snap;
  }

  private makeSnapshot(): SaverSnapshot {
    return { state: this.state, status: this.status, dirty: this.isDirty(), loaded: this.loaded, saving: this.inFlight !== null };
  }

  private emit(): void {
    this.snap = this.makeSnapshot();
    this.listeners.forEach((l) => l());
  }
}
