import { describe, expect, it, vi } from "vitest";
import { RecordListReader } from "./listReader";

/** Feeds `text` to a reader in pieces of `size` bytes and returns what it parsed. */
function read(text: string, size: number) {
  const bytes = new TextEncoder().encode(text);
  const reader = new RecordListReader();
  for (let i = 0; i < bytes.length; i += size) reader.push(bytes.slice(i, i + size));
  return { value: reader.finish(), bytes: reader.bytes() };
}

const records = [
  { id: "a", title: 'Quotes " and },{"id":" inside', tags: ["x", "},{"] },
  { id: "b", title: "Ünïcødé ✓ 😀", tags: [] },
  { id: "c", title: "back\\\\slash \\", folder: "" },
  { id: "d", title: '{"id":"fake"}', tags: ["#t"] },
];
const text = JSON.stringify(records);

describe("RecordListReader", () => {
  it.each([1, 2, 3, 7, 16, 1000])("reads the host's list in pieces of %i bytes as one parse would", (size) => {
    const { value, bytes } = read(text, size);
    expect(value).toEqual(records);
    expect(new TextDecoder().decode(bytes)).toBe(text);
  });

  it("parses the records along the way, not the whole text at the end", () => {
    const parse = vi.spyOn(JSON, "parse");
    try {
      expect(read(text, 16).value).toEqual(records);
      const parsed = parse.mock.calls.map(([t]) => t as string);
      expect(parsed.length).toBeGreaterThan(1);
      expect(parsed.every((t) => t.length < text.length)).toBe(true);
    } finally {
      parse.mockRestore();
    }
  });

  it.each([
    ["an empty list", "[]", []],
    ["a list written with blanks", '[ {"id": "a"} , {"id": "b"} ]\n', [{ id: "a" }, { id: "b" }]],
    ["records without ids first", '[{"title":"x","id":"a"},{"title":"y","id":"b"}]', [{ title: "x", id: "a" }, { title: "y", id: "b" }]],
    ["an answer that is no list", '"text"', "text"],
  ])("reads %s as one parse would", (_name, body, expected) => {
    for (const size of [1, 4, 100]) expect(read(body, size).value).toEqual(expected);
  });

  it.each([
    ["a cut-off list", '[{"id":"a"},{"id":"b"'],
    ["text after the list", '[{"id":"a"},{"id":"b"}] x'],
    ["two lists", '[{"id":"a"}],[{"id":"b"}]'],
  ])("fails on %s as one parse would", (_name, body) => {
    for (const size of [1, 5, 100]) expect(() => read(body, size).value).toThrow(SyntaxError);
  });
});
