import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { readDiagram } from "../model/types";
import { EditorOverlay } from "./EditorOverlay";
import { loadFullEditor, resetFullEditorCode } from "./editorCode";

afterEach(cleanup);

const overlay = () => <EditorOverlay initial={readDiagram({})} onChange={() => {}} onClose={() => {}} onDelete={() => {}} insertImage={async () => {}} />;

describe("the full editor over the page", () => {
  it("loads the editor's code again after a failed fetch, and draws the editor at once once it is here", async () => {
    resetFullEditorCode();
    await expect(loadFullEditor(() => Promise.reject(new Error("offline")))).rejects.toThrow("offline");
    render(overlay());
    expect(screen.getByText("Opening the diagram…")).toBeTruthy();
    expect(await screen.findByTestId("diagram-editor", {}, { timeout: 10000 })).toBeTruthy();
    cleanup();
    render(overlay());
    expect(screen.queryByText("Opening the diagram…")).toBeNull();
    expect(screen.getByTestId("diagram-editor")).toBeTruthy();
  });
});
