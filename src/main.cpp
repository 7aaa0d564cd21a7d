// The one executable and its ways in: the desktop app (no arguments), browser mode
// (`serve [--port N]`) and invoke mode (`invoke COMMAND [JSON-ARGS]`).
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "lib/invoke.h"
#include "main_window.h"
#include "ocr/ocr.h"
#include "platform/autostart.h"
#include "platform/gio/gio_launcher.h"
#include "platform/serve/server.h"

int main(int argc, char** argv) {
    // The recognition worker is a child of the app: it needs none of the services.
    if (argc >= 2 && std::strcmp(argv[1], "ocr-worker") == 0) {
        return qn::ocr::run_worker(argc - 2, argv + 2);
    }
    static qn::gio::GioLauncher launcher;
    qn::Services services;
    services.launcher = &launcher;
    static qn::XdgAutostart autostart;
    services.autostart = &autostart;
    if (argc >= 2 && std::strcmp(argv[1], "invoke") == 0) {
        return qn::run_invoke(argc - 2, argv + 2, services);
    }
    if (argc >= 2 && std::strcmp(argv[1], "serve") == 0) {
        return qn::serve::run_serve(argc - 2, argv + 2, services);
    }
    if (argc >= 2) {
        std::cerr << "usage: quillnest [serve [--port N] | invoke COMMAND [JSON-ARGS]]\n";
        return 2;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        std::cerr << "No display (DISPLAY and WAYLAND_DISPLAY are unset): starting browser mode.\n";
        return qn::serve::run_serve(0, nullptr, services);
    }
    return qn::run_desktop_window(services);
}
