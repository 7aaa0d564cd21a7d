// The window module's one entry point, looked up by name when the executable loads the
// module (src/main_window.cpp): everything else the window needs stays behind run_desktop.
#include "commands/services.h"
#include "platform/gtk/desktop_app.h"

extern "C" __attribute__((visibility("default"))) int qn_window_run(const qn::Services* services) {
    return qn::gtk::run_desktop(*services);
}
