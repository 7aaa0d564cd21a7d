// Starting things outside the application: handing a link to the system's default
// handler, and starting a program with an argument vector (never through a shell).
#pragma once

#include <string>
#include <vector>

#include "util/error.h"

namespace qn {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Hands a URL (https:, mailto:, file:) to the system's default handler. Any thread.
    virtual Status open_uri(const std::string& uri) = 0;
    // Starts `argv[0]` with the given arguments, detached and not waited for. Any thread.
    virtual Status spawn_detached(const std::vector<std::string>& argv) = 0;
};

}  // namespace qn
