// The update commands over the host's Updater.
#include "commands/updater.h"

#include <cstdlib>
#include <mutex>

namespace qn::commands {

namespace {

// These are the callbacks the platform layer installs. The mutex guards both of them, because
// setters and `install_update` may run on different threads.
struct Hooks {
    std::mutex mutex;
    std::function<size_t()> window_counter;
    std::function<void(int)> exit_process;
};

// The hooks object is built on first use, with both callbacks initially empty.
Hooks& hooks() {
    static Hooks h;
    return h;
}

}  // namespace

// The one updater is constructed on first call from `production_config` and shared by every
// window's commands.
updater::Updater& host_updater() {
    static updater::Updater instance(updater::production_config());
    return instance;
}

void set_window_counter(std::function<size_t()> counter) {
    std::lock_guard lock(hooks().mutex);
    hooks().window_counter = std::move(counter);
}

void set_exit_handler(std::function<void(int)> exit_process) {
    std::lock_guard lock(hooks().mutex);
    hooks().exit_process = std::move(exit_process);
}

Result<Json> check_for_update(CommandContext&, NoArgs) {
    return host_updater().check_for_update();
}

Result<Json> download_update(CommandContext& ctx, NoArgs) {
    // The progress channel is optional, so `get()` may pass a null pointer when the request
    // carries none.
    QN_CHECK(host_updater().download_update(ctx.request.channel.get()));
    return Json(nullptr);
}

// Both callbacks are copied under the lock and then called outside it, so a slow window count or
// the exit path never holds the mutex. Without a counter, one window is assumed. Without an exit
// handler, `std::exit` is used.
Result<Json> install_update(CommandContext& ctx, NoArgs) {
    std::function<size_t()> counter;
    std::function<void(int)> exit_process;
    {
        std::lock_guard lock(hooks().mutex);
        counter = hooks().window_counter;
        exit_process = hooks().exit_process;
    }
    const size_t windows = counter ? counter() : 1;
    if (!exit_process) exit_process = [](int code) { std::exit(code); };
    QN_CHECK(host_updater().install_update(windows, ctx.services.launcher, exit_process));
    return Json(nullptr);
}

}  // namespace qn::commands
