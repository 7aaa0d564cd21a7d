// What the page editor needs of an editing surface: the body in and out, readiness, the
// selection's anchor, links followed, the editable switch, wrapping and font, and a handle for
// the HTML serialisation, focus and the cursor.
export interface SurfaceHandle {
  /** The document as body text (Markdown). */
  getBody(): string;
  /** The document as the editor's HTML serialisation. */
  getHTML(): string;
  focus(): void;
  /** Puts the selection at `pos` (clamped) and returns the caret's top within the scroller. */
  setCursor(pos: number, focus: boolean): number | null;
  /** Appends body text at the end of the document. */
  appendBody(text: string): void;
}

export interface SurfaceProps {
  body: string;
  editable: boolean;
  wrap: boolean;
  fontFamily: string;
  onBody(body: string): void;
  onSelection(anchor: number): void;
  onReady(): void;
  onFocus(): void;
  /** A link was followed (a plain click in preview, Ctrl+click while editing). */
  onOpenLink(href: string): void;
}
