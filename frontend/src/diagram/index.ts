// The diagram model: pure functions over the stored diagram record, used by the editor and the
// block in the page.
export * from "./model/types";
export * from "./model/geometry";
export * from "./model/history";
export * from "./model/edit";
export * from "./model/clipboard";
export * from "./model/arrange";
export * from "./model/entity";
export * from "./model/cardinality";
export * from "./model/shapes";
export * from "./model/templates";
export * from "./model/view";
export * from "./model/connect";
