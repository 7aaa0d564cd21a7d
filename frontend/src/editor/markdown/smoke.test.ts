import { test } from "vitest";
import { bodyToDoc, docToBody } from "./index";
const cases = [
  "A\nB\n\nC\n\n<p></p>\n\nD",
  "# Head\n\n- a\n- b\n  - c\n\n1. x\n2. y",
  "- [ ] todo\n\n- [x] done",
  "Text **bold** and *it* ~~s~~ `code` [l](https://x.y) <https://a.b/c>",
  "| a | b |\n| --- | --- |\n| 1 | 2 |",
  "```js\nlet a = 1;\n```",
  "![alt](assets/x.png \"300|0|12|-4|640\")",
  "&emsp;&emsp;indented\n&#32; spaced&#32;",
  "x <u>under</u> <mark data-color=\"#fef08a\" style=\"background-color: #fef08a; color: inherit\">hi</mark> <span style=\"color: #dc2626\">red</span> <span data-variable=\"name\" class=\"variable-chip\">name</span>",
  "<div data-chart=\"bar\" data-values=\"x\" class=\"chart-node-html\">\n</div>",
];
test("smoke", () => {
  for (const c of cases) {
    const doc = bodyToDoc(c);
    const out = docToBody(doc);
    console.log("IN :", JSON.stringify(c), "\nOUT:", JSON.stringify(out), out === c ? "SAME" : "DIFF");
    if (out !== c) console.log(JSON.stringify(doc));
  }
});
