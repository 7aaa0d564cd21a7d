// The dispatcher every transport calls: finds the command, decodes its arguments, runs
// it (sync commands on the calling thread, async ones on the worker pool) and turns
// every failure into one user-facing message.
#pragma once

#include <functional>
#include <memory>

#include "commands/registry.h"
#include "util/thread_pool.h"

namespace qn {

class Dispatcher {
public:
    // `table` defaults to the application's command table; tests pass their own.
    Dispatcher(std::shared_ptr<AppState> app, Services services, unsigned worker_threads = 4,
               const std::vector<CommandSpec>* table = nullptr);

    using Reply = std::function<void(Response)>;

    // Runs a request. `reply` is called exactly once: before dispatch returns for sync
    // commands and for rejections by the command layer, or later on a worker thread for
    // async commands (transports hop back to their own loop).
    void dispatch(Request request, Reply reply);

    // Runs a request and waits for its answer (invoke mode and tests), with an answer
    // written as text also read back as a value. Any thread.
    Response call(Request request);
    // The same, leaving an answer written as text as it is (transports that send text).
    Response call_for_text(Request request);

    AppState& app() { return *app_; }
    Services& services() { return services_; }

private:
    Response run(const CommandSpec& spec, const Request& request);
    std::shared_ptr<AppState> app_;
    Services services_;
    const std::vector<CommandSpec>* table_;
    ThreadPool pool_;
};

}  // namespace qn
