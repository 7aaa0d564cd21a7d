// Facts of this build: the version and where updates come from. The update site's host name
// and install page are build settings (CMake cache values QN_UPDATE_HOST and QN_INSTALL_PAGE,
// handed to the front end's build by vite.config.ts).
declare const __QN_UPDATE_HOST__: string;
declare const __QN_INSTALL_PAGE__: string;

export const APP_VERSION = "1.1.0";
export const UPDATE_HOST: string = typeof __QN_UPDATE_HOST__ === "string" ? __QN_UPDATE_HOST__ : "updates.quill-nest.invalid";
export const INSTALL_PAGE: string = typeof __QN_INSTALL_PAGE__ === "string" ? __QN_INSTALL_PAGE__ : "https://quill-nest.invalid/download";
