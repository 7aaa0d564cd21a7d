// The update commands: check_for_update, download_update, install_update. They share
// the host's one Updater (built from this build's settings on first use).
#pragma once

#include <cstddef>
#include <functional>

#include "commands/registry.h"
#include "updater/updater.h"

namespace qn::commands {

// The host's updater and its state, shared by all windows. Any thread.
updater::Updater& host_updater();

// The platform layer tells the updater how many application windows are open (one when
// it never does) and how the application exits after starting the installer (std::exit
// when it never does). Call once at start-up, before any command runs.
void set_window_counter(std::function<size_t()> counter);
void set_exit_handler(std::function<void(int)> exit_process);

Result<Json> check_for_update(CommandContext& ctx, NoArgs);
Result<Json> download_update(CommandContext& ctx, NoArgs);
Result<Json> install_update(CommandContext& ctx, NoArgs);

}  // namespace qn::commands
