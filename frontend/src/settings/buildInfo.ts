// Facts of this build: the version and where updates come from. The update site's host name
// and install page are build settings (CMake cache values QN_UPDATE_HOST and QN_INSTALL_PAGE,
// handed to the front end's build by vite.config.ts).
declare const __QN_UPDATE_HOST__: string;
declare const __QN_INSTALL_PAGE__: string;

export const APP_VERSION = "1.1.0";
export const UPDATE_HOST: string = __QN_UPDATE_HOST__;
export const INSTALL_PAGE: string = __QN_INSTALL_PAGE__;
