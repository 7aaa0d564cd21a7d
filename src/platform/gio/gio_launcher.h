// The launcher on this platform: links go to the default handler through GIO
// (g_app_info_launch_default_for_uri, no shell), programs start with g_spawn_async and an
// argument vector. Used by all three ways in (desktop, browser mode, invoke).
#pragma once

#include "platform/launcher.h"

namespace qn::gio {

class GioLauncher : public Launcher {
public:
    // Errors are Io with GLib's text. Any thread.
    Status open_uri(const std::string& uri) override;
    Status spawn_detached(const std::vector<std::string>& argv) override;
};

}  // namespace qn::gio
