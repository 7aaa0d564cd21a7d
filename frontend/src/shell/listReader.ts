// Reads a JSON array of records while it arrives, parsing the records that are complete after
// each piece, so that by the time the last piece is in only that one is left to parse. The
// note list is several megabytes and arrives over tens of milliseconds in which the page has
// nothing else to do. Used by the page's early script only (it must stay out of the app's
// bundle, so that the early script imports nothing at run time).
//
// The host writes a record list as `[{"id":...},{"id":...}]` without blanks. Inside a JSON
// string every quote is escaped, so the text `},{"id":"` can only be the boundary between two
// records; the text before such a boundary is a run of whole records. A list written any other
// way (or a run that does not parse) is simply parsed whole at the end.

const BOUNDARY = '},{"id":"';

export class RecordListReader {
  private decoder = new TextDecoder();
  private pending = "";
  private started = false;
  private failed = false;
  private parts: unknown[][] = [];
  private pieces: Uint8Array[] = [];
  private size = 0;

  /** Takes the next piece of the answer's bytes. */
  push(piece: Uint8Array): void {
    this.pieces.push(piece);
    this.size += piece.length;
    this.pending += this.decoder.decode(piece, { stream: true });
    if (this.failed) return;
    if (!this.started) {
      const text = this.pending.trimStart();
      if (text === "") return;
      if (text[0] !== "[") {
        this.failed = true;
        return;
      }
      this.pending = text.slice(1);
      this.started = true;
    }
    const cut = this.pending.lastIndexOf(BOUNDARY);
    if (cut < 0) return;
    try {
      this.parts.push(JSON.parse(`[${this.pending.slice(0, cut + 1)}]`) as unknown[]);
      this.pending = this.pending.slice(cut + 2);
    } catch {
      this.failed = true;
    }
  }

  /** The number of bytes taken. */
  get length(): number {
    return this.size;
  }

  /** All bytes taken, in one array. */
  bytes(): Uint8Array {
    if (this.pieces.length === 1) return this.pieces[0];
    const all = new Uint8Array(this.size);
    let at = 0;
    for (const piece of this.pieces) {
      all.set(piece, at);
      at += piece.length;
    }
    return all;
  }

  /**
   * The parsed value of the whole answer, once every piece is in: the records read along the
   * way and the rest, or the whole text parsed at once when it was not read along the way.
   * Throws as JSON.parse does when the text is not JSON.
   */
  finish(): unknown {
    this.pending += this.decoder.decode();
    if (!this.failed && this.started) {
      try {
        const last = JSON.parse(`[${this.pending}`) as unknown[];
        const records: unknown[] = [];
        for (const part of this.parts) for (const record of part) records.push(record);
        for (const record of last) records.push(record);
        return records;
      } catch {
        /* parsed whole below, which reports the failure as it stands */
      }
    }
    return JSON.parse(new TextDecoder().decode(this.bytes()));
  }
}
