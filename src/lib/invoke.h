// `quillnest invoke COMMAND [JSON-ARGS] [--body FILE] [--header NAME=VALUE]…`: runs one
// command after the usual set-up and prints its answer (stdout, exit 0) or its message
// (stderr, exit 1). Set-up log lines and channel messages go to stderr.
#pragma once

namespace qn {

struct Services;

// `services` are the platform services available without a window (the launcher).
int run_invoke(int argc, char** argv, const Services& services);

}  // namespace qn
