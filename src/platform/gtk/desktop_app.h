// The desktop application: the application context built on a thread with an 8 MiB stack,
// the `quillnest://app/` scheme (embedded front end, commands, assets) registered before
// any view, the set-up steps, the main window with the preferences script, half-screen
// placement, further windows and printing to PDF. The only code that includes GTK.
#pragma once

#include "commands/services.h"

namespace qn::gtk {

// Runs the desktop app until its last window closes; returns the exit code. Main thread.
int run_desktop(const Services& services);

}  // namespace qn::gtk
