// The front end's side of the host boundary and the conventions all views share.
export * from "./transport";
export * from "./types";
export * from "./client";
export * from "./prefs";
export * from "./format";
export * from "./shortcuts";
export * from "./events";
