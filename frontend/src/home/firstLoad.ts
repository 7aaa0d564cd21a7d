// The end of Home's first load in this window: its first list is on screen, or its failure is
// shown. Work that can wait (fetching the page editor's code) starts after it, so that it never
// competes with the first cards for the page's one thread.
let settle: () => void = () => {};

export const firstHomeLoad = new Promise<void>((resolve) => {
  settle = resolve;
});

/** Marks the first load done; later calls change nothing. */
export function markFirstHomeLoad(): void {
  settle();
}
