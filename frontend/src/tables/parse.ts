// The formula grammar, loosest first: comparison, "&", + -, * /, "^" (right-associative),
// unary + -, postfix "%", primary.
import { tokenize, type Token } from "./tokens";
import { FormulaError, NAME, REF, VALUE } from "./values";

export type Node =
  | { t: "lit"; v: number | string | boolean }
  | { t: "ref"; row: number; col: number }
  | { t: "range"; r0: number; c0: number; r1: number; c1: number }
  | { t: "call"; name: string; args: Node[] }
  | { t: "fail"; error: FormulaError }
  | { t: "neg"; e: Node }
  | { t: "pct"; e: Node }
  | { t: "bin"; op: string; a: Node; b: Node };

class Parser {
  private i = 0;
  constructor(private readonly toks: Token[]) {}

  private peekOp(...ops: string[]): string | null {
    const t = this.toks[this.i];
    return t && t.t === "op" && ops.includes(t.v) ? t.v : null;
  }

  parseAll(): Node {
    const node = this.comparison();
    if (this.i < this.toks.length) throw VALUE;
    return node;
  }

  private binary(ops: string[], next: () => Node): Node {
    let a = next();
    for (let op = this.peekOp(...ops); op; op = this.peekOp(...ops)) {
      this.i++;
      a = { t: "bin", op, a, b: next() };
    }
    return a;
  }

  private comparison = (): Node => this.binary(["=", "<>", "<", ">", "<=", ">="], this.concat);
  private concat = (): Node => this.binary(["&"], this.additive);
  private additive = (): Node => this.binary(["+", "-"], this.multiplicative);
  private multiplicative = (): Node => this.binary(["*", "/"], this.power);

  private power = (): Node => {
    const a = this.unary();
    if (this.peekOp("^")) {
      this.i++;
      return { t: "bin", op: "^", a, b: this.power() };
    }
    return a;
  };

  private unary = (): Node => {
    const op = this.peekOp("+", "-");
    if (op) {
      this.i++;
      const e = this.unary();
      return op === "-" ? { t: "neg", e } : { t: "bin", op: "+", a: { t: "lit", v: 0 }, b: e };
    }
    return this.postfix();
  };

  private postfix(): Node {
    let e = this.primary();
    while (this.peekOp("%")) {
      this.i++;
      e = { t: "pct", e };
    }
    return e;
  }

  private primary(): Node {
    const tok = this.toks[this.i++];
    if (!tok) throw VALUE;
    if (tok.t === "num") return { t: "lit", v: tok.v };
    if (tok.t === "str") return { t: "lit", v: tok.v };
    if (tok.t === "op") {
      if (tok.v !== "(") throw VALUE;
      const e = this.comparison();
      if (!this.peekOp(")")) throw VALUE;
      this.i++;
      return e;
    }
    if (this.peekOp("(")) {
      this.i++;
      const args: Node[] = [];
      if (this.peekOp(")")) {
        this.i++;
        return { t: "call", name: tok.v, args };
      }
      for (;;) {
        args.push(this.comparison());
        if (this.peekOp(",", ";")) {
          this.i++;
          continue;
        }
        if (!this.peekOp(")")) throw VALUE;
        this.i++;
        return { t: "call", name: tok.v, args };
      }
    }
    if (tok.ref) {
      if (this.peekOp(":")) {
        this.i++;
        const end = this.toks[this.i++];
        if (!end || end.t !== "name" || !end.ref) throw REF;
        return { t: "range", r0: tok.ref.row, c0: tok.ref.col, r1: end.ref.row, c1: end.ref.col };
      }
      return { t: "ref", row: tok.ref.row, col: tok.ref.col };
    }
    if (tok.v === "TRUE" || tok.v === "FALSE") return { t: "lit", v: tok.v === "TRUE" };
    if (tok.v === "PI") return { t: "lit", v: Math.PI };
    return { t: "fail", error: NAME };
  }
}

const cache = new Map<string, Node>();

/** The tree of a formula text (with its leading "="); a text that does not parse gives a
 *  node that fails with its error. Trees are kept by text, so a grid full of similar
 *  formulas parses each distinct text once. */
export function parseFormula(formula: string): Node {
  let node = cache.get(formula);
  if (node) return node;
  const toks = tokenize(formula.slice(1), 1);
  if (!toks) node = { t: "fail", error: VALUE };
  else {
    try {
      node = new Parser(toks).parseAll();
    } catch (e) {
      if (!(e instanceof FormulaError)) throw e;
      node = { t: "fail", error: e };
    }
  }
  if (cache.size > 20000) cache.clear();
  cache.set(formula, node);
  return node;
}
