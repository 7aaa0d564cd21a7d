import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/core";
import { findInText, findState, replaceAll, replaceCurrent, setFindTerm, stepMatch } from "./find";
import { bodyOf, editorWith } from "./test/editorHarness";

describe("find matching", () => {
  it.each([
    ["aaaa", "aa", [0, 2]],
    ["aaa", "aa", [0]],
    ["Hello hello HELLO", "hello", [0, 6, 12]],
    ["a.b*c", ".", [1]],
    ["abc", "", []],
    ["abc", "x", []],
  ])("%j contains %j at %j", (text, term, expected) => {
    expect(findInText(text, term)).toEqual(expected);
  });
});

describe("find and replace in a document", () => {
  let editor: Editor;
  afterEach(() => editor?.destroy());

  it("counts matches per text node (never across a mark boundary) and steps with wrapping", () => {
    editor = editorWith("cat **ca**t cat\n\n- cat");
    editor.view.dispatch(setFindTerm(editor.state.tr, "cat"));
    expect(findState(editor.state).matches).toHaveLength(3);
    expect(findState(editor.state).current).toBe(0);
    const steps = [];
    for (let i = 0; i < 4; i++) {
      editor.view.dispatch(stepMatch(editor.state, 1)!);
      steps.push(findState(editor.state).current);
    }
    expect(steps).toEqual([1, 2, 0, 1]);
    editor.view.dispatch(stepMatch(editor.state, -1)!);
    editor.view.dispatch(stepMatch(editor.state, -1)!);
    expect(findState(editor.state).current).toBe(2);
    expect(editor.view.dom.querySelectorAll(".find-match")).toHaveLength(3);
    expect(editor.view.dom.querySelectorAll(".find-current")).toHaveLength(1);
  });

  it("replace changes the current match and moves on; All replaces every match", () => {
    editor = editorWith("one two one two one");
    editor.view.dispatch(setFindTerm(editor.state.tr, "one"));
    editor.view.dispatch(stepMatch(editor.state, 1)!);
    editor.view.dispatch(replaceCurrent(editor.state, "1")!);
    expect(bodyOf(editor)).toBe("one two 1 two one");
    expect(findState(editor.state).matches).toHaveLength(2);
    expect(findState(editor.state).current).toBe(1);
    expect(editor.state.selection.from).toBe(findState(editor.state).matches[1].from);
    editor.view.dispatch(replaceAll(editor.state, "ONE ONE")!);
    expect(bodyOf(editor)).toBe("ONE ONE two 1 two ONE ONE");
    expect(findState(editor.state).matches).toHaveLength(4);
  });
});
