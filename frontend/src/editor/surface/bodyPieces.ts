// Cutting a long body's text into pieces that read, one by one, exactly as the whole text reads:
// cuts fall only between top-level blocks — before a line at the left margin that follows one
// blank line, outside fenced code and outside multi-line HTML, and never before a list marker
// (a list may go on after a blank line) — or between the lines of a top-level paragraph made only
// of plain lines (each line of a paragraph is a paragraph of its own in a body). A body with
// reference-style link definitions is not cut.
const FENCE = /^ {0,3}(`{3,}|~{3,})(.*)$/;
const LIST_MARKER = /^(?:[-+*]|\d{1,9}[.)])(?:[ \t]|$)/;
const REFERENCE_DEFINITION = /^ {0,3}\[[^\]\n]+\]:/m;
/** HTML blocks that a blank line does not end, with what ends them. */
const HTML_OPENERS: [RegExp, RegExp][] = [
  [/^ {0,3}<(?:script|pre|style|textarea)(?=[\s>]|$)/i, /<\/(?:script|pre|style|textarea)>/i],
  [/^ {0,3}<!--/, /-->/],
  [/^ {0,3}<\?/, /\?>/],
  [/^ {0,3}<![A-Za-z]/, />/],
  [/^ {0,3}<!\[CDATA\[/, /\]\]>/],
];
const BLANK = /^[ \t]*$/;
/** A line of plain words: nothing in it can reach into the next line or change the line before. */
const PLAIN_LINE = /^[\p{L}\p{N}][^*_`~[\]<>\\!&|=]*$/u;
const HARD_BREAK = /(?: {2,}|\\)$/;
/** Lines that open a block of their own kind; any other line at the margin opens a paragraph. */
const OTHER_BLOCK = /^(?:#{1,6}(?:[ \t]|$)|>|```|~~~|\||<|(?:\*[ \t]*){3,}$|(?:-[ \t]*){3,}$|(?:_[ \t]*){3,}$)/;
const opensParagraph = (line: string) => !OTHER_BLOCK.test(line) && !LIST_MARKER.test(line);

/** Offsets where the text may be cut (each the start of a line). */
export function cutPoints(text: string): number[] {
  return [...cutsOf(text)].sort((a, b) => a - b);
}

/** The offsets where the text may be cut, found line by line as they are asked for (so cutting
 *  off the first piece does not read the whole text). */
function* cutsOf(text: string): Generator<number> {
  if (REFERENCE_DEFINITION.test(text)) return;
  let fence: { char: string; len: number } | null = null;
  let html: RegExp | null = null;
  let prevBlank = false;
  let prevPrevBlank = true;
  // the cuts between the lines of the paragraph being read, kept if all its lines are plain
  let lineCuts: number[] = [];
  let plainRun = false;
  // the block before the blank line: whether it is HTML or holds a hard line break, after which
  // a blank line reads differently on its own
  let blockOdd = false;
  let prevBlockOdd = false;
  // whether the block before the blank line is a paragraph: a blank line between two paragraphs
  // is an empty paragraph, which only the whole text shows
  let blockPara = false;
  let prevBlockPara = false;
  let start = 0;
  while (start < text.length) {
    let end = text.indexOf("\n", start);
    if (end < 0) end = text.length;
    const line = text.charCodeAt(end - 1) === 13 ? text.slice(start, end - 1) : text.slice(start, end);
    const blank = BLANK.test(line);
    if (fence) {
      const m = FENCE.exec(line);
      if (m && m[1][0] === fence.char && m[1].length >= fence.len && !m[2].trim()) fence = null;
    } else if (html) {
      if (html.test(line)) html = null;
    } else {
      const plain = !blank && PLAIN_LINE.test(line) && !LIST_MARKER.test(line) && !HARD_BREAK.test(line);
      if (blank) {
        if (plainRun) yield* lineCuts;
        lineCuts = [];
        plainRun = false;
        if (!prevBlank) {
          prevBlockOdd = blockOdd;
          prevBlockPara = blockPara;
        }
        blockOdd = false;
      } else if (prevBlank || start === 0) {
        plainRun = plain;
        blockPara = opensParagraph(line);
      } else if (plainRun && plain) {
        lineCuts.push(start);
      } else plainRun = false;
      if (!blank) blockOdd ||= HARD_BREAK.test(line) || ((prevBlank || start === 0) && /^ {0,3}</.test(line));
      if (!blank && prevBlank && !prevPrevBlank && start > 0 && !prevBlockOdd && !(prevBlockPara && opensParagraph(line)) && !/^[ \t<]/.test(line) && !LIST_MARKER.test(line)) yield start;
      const m = FENCE.exec(line);
      if (m && !(m[1][0] === "`" && m[2].includes("`"))) fence = { char: m[1][0], len: m[1].length };
      else {
        const opener = HTML_OPENERS.find(([open]) => open.test(line));
        if (opener && !opener[1].test(line.replace(opener[0], ""))) html = opener[1];
      }
    }
    if (fence || html) {
      plainRun = false;
      lineCuts = [];
      blockOdd ||= !!html;
    }
    prevPrevBlank = prevBlank;
    prevBlank = blank;
    start = end + 1;
  }
  if (plainRun) yield* lineCuts;
}

/** The text cut into pieces: the first holds up to about `first` characters, the others up to
 *  about `later` (a piece always holds at least one block, so a long block makes a long piece). */
export function bodyPieces(text: string, first: number, later: number): string[] {
  return [...piecesOf(text, first, later)];
}

/** The pieces of `bodyPieces`, cut one by one as they are asked for; `next(size)` may ask for
 *  another size than `later` for the piece it returns. */
export function* piecesOf(text: string, first: number, later: number): Generator<string, void, number | undefined> {
  let start = 0;
  let limit = first;
  let last = 0;
  for (const cut of cutsOf(text)) {
    if (cut <= last) continue;
    if (cut - start > limit && last > start) {
      const asked = yield text.slice(start, last);
      start = last;
      limit = asked ?? later;
    }
    last = cut;
  }
  if (text.length - start > limit && last > start) {
    yield text.slice(start, last);
    start = last;
  }
  yield text.slice(start);
}
