// The page view: the page editor, loaded the first time a page opens and kept afterwards.
// While its code loads (or if it cannot be loaded) the panel shows the page background.
import { Component, lazy, Suspense, type ReactNode } from "react";
import type { PageEditorProps } from "../editor/page/PageEditor";

export type EditorPanelProps = PageEditorProps;

const PageEditor = lazy(() => import("../editor/page/PageEditor"));

/** Loads the editor's code ahead of the first page (for example when a card is pointed at). */
export function preloadEditor(): void {
  void import("../editor/page/PageEditor").catch(() => {});
}

function Loading() {
  return <div className="page-fade h-full bg-slate-50 dark:bg-slate-950" data-testid="editor-loading" />;
}

class LoadFailure extends Component<{ children: ReactNode }, { failed: boolean }> {
  state = { failed: false };
  static getDerivedStateFromError() {
    return { failed: true };
  }
  render() {
    return this.state.failed ? <Loading /> : this.props.children;
  }
}

export function EditorPanel(props: EditorPanelProps) {
  return (
    <LoadFailure>
      <Suspense fallback={<Loading />}>
        <PageEditor {...props} />
      </Suspense>
    </LoadFailure>
  );
}
