// The one executable and its ways in: the desktop app (no arguments), browser mode
// (`serve [--port N]`) and invoke mode (`invoke COMMAND [JSON-ARGS]`).
#include <cstring>
#include <iostream>

#include "lib/invoke.h"
#include "platform/autostart.h"
#include "platform/gtk/gio_launcher.h"
#include "platform/serve/server.h"

int main(int argc, char** argv) {
    static qn::gtk::GioLauncher launcher;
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
    std::cerr << "usage: quillnest [serve [--port N] | invoke COMMAND [JSON-ARGS]]\n";
    return 2;
}
