// The application's windows as commands see them: opening a further window and printing a
// window's page to a PDF file. The desktop app provides it (GTK + WebKitGTK); browser mode
// and invoke mode have no windows (the service is absent).
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "util/error.h"

namespace qn {

class WindowHost {
public:
    virtual ~WindowHost() = default;

    // Opens a further window (label "win-" + 32 hex digits), places it over the right half
    // of its monitor, shows and focuses it; returns its label. On failure the error's
    // detail is the toolkit's text. Any thread but the UI thread (it waits for the UI thread).
    virtual Result<std::string> open_window() = 0;

    // Prints the current page of the window `label` to a PDF file at `path` (no header or
    // footer, 0.5 inch margins, no backgrounds). Waits at most `limit`. Errors: Other with
    // the reason ("PDF export timed out." when the limit passes). Not on the UI thread.
    virtual Status print_to_pdf(const std::string& label, const std::filesystem::path& path,
                                std::chrono::milliseconds limit) = 0;
};

}  // namespace qn
