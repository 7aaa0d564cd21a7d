// Reading pasted delimited text (rows copied from a spreadsheet) as table rows.

/** The delimiter of a block of rows, chosen from its first line: a tab when it holds more tabs
 *  than commas, else ";" when it holds more semicolons than commas, else ",". */
export function pickDelimiter(text: string): string {
  const first = text.split(/\r\n|\r|\n/, 1)[0] ?? "";
  const count = (c: string) => first.split(c).length - 1;
  const commas = count(",");
  if (count("\t") > commas) return "\t";
  if (count(";") > commas) return ";";
  return ",";
}

/** Splits text into rows of fields: fields may be double-quoted (a doubled quote inside is one
 *  quote); rows end at a newline, CR or CRLF; rows whose fields are all blank are dropped and
 *  short rows are padded to the widest. */
export function readDelimited(text: string, delimiter = pickDelimiter(text)): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let field = "";
  let quoted = false;
  let i = 0;
  const endField = () => {
    row.push(field);
    field = "";
  };
  const endRow = () => {
    endField();
    rows.push(row);
    row = [];
  };
  while (i < text.length) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        i += 2;
        continue;
      }
      if (c === '"') quoted = false;
      else field += c;
      i++;
      continue;
    }
    if (c === '"' && field === "") quoted = true;
    else if (c === delimiter) endField();
    else if (c === "\r" || c === "\n") {
      endRow();
      if (c === "\r" && text[i + 1] === "\n") i++;
    } else field += c;
    i++;
  }
  if (field !== "" || row.length) endRow();
  const kept = rows.filter((r) => r.some((f) => f.trim() !== ""));
  const width = Math.max(0, ...kept.map((r) => r.length));
  return kept.map((r) => (r.length < width ? [...r, ...Array(width - r.length).fill("")] : r));
}

/** Rows for a table when pasted text (without an HTML flavour) is a block of delimited rows:
 *  it holds a tab, and gives at least 2 rows with at least 2 fields in the first; else null. */
export function pastedRows(text: string): string[][] | null {
  if (!text.includes("\t")) return null;
  const rows = readDelimited(text);
  if (rows.length < 2 || rows[0].length < 2) return null;
  return rows;
}
