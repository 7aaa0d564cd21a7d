// The formats of export from Home, as the menus and the notices name them.
export type HomeExportFormat = "md" | "pdf" | "doc";

export const FORMAT_LABELS: Record<HomeExportFormat, { label: string; hint: string }> = {
  md: { label: ".md", hint: "Markdown" },
  pdf: { label: ".pdf", hint: "PDF" },
  doc: { label: ".doc", hint: "Word" },
};
