// The desktop window's way in. The window's code (GTK and WebKitGTK) is a module embedded in
// this executable and loaded only here, so invoke and serve never load the toolkit.
#pragma once

#include "commands/services.h"

namespace qn {

// Loads the embedded window module and runs the desktop app until its last window closes;
// returns the exit code. When the module cannot be loaded, prints "The window could not be
// started: " and the loader's reason on stderr and returns 1. Main thread.
int run_desktop_window(const Services& services);

}  // namespace qn
