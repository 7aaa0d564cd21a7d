// The set-up sequence that runs before the host answers any command: settle the data
// folders, open the search index and rebuild it. Shared by the desktop app, browser
// mode and invoke mode.
#pragma once

#include <memory>
#include <ostream>

#include "commands/app_state.h"

namespace qn {

// Where set-up writes its log lines: counts to `out`, skips and failures to `err`.
struct SetupLog {
    std::ostream& out;
    std::ostream& err;
};

// Runs the set-up steps in order. A fatal failure (a folder that cannot be created, an
// index that cannot be opened or rebuilt) is returned as an error. Runs on the caller's
// thread (the UI thread in the desktop app).
Result<std::shared_ptr<AppState>> run_setup(const DataPaths& paths, SetupLog& log);

}  // namespace qn
