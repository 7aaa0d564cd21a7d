// GIO implementation of the launcher.
#include "platform/gio/gio_launcher.h"

#include <gio/gio.h>

namespace qn::gio {

Status GioLauncher::open_uri(const std::string& uri) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
        std::string text = error ? error->message : "no handler for this link";
        if (error) g_error_free(error);
        return Error::io(text);
    }
    return {};
}

Status GioLauncher::spawn_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return Error::io("no program to start");
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    GError* error = nullptr;
    // Not waited for: without a pid asked for, GLib detaches the child so it never lingers.
    gboolean ok = g_spawn_async(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                nullptr, nullptr, &error);
    if (!ok) {
        std::string text = error ? error->message : "the program could not be started";
        if (error) g_error_free(error);
        return Error::io(text);
    }
    return {};
}

}  // namespace qn::gio
