// Command dispatch with argument errors, unknown commands and thrown failures turned
// into messages.
#include "commands/dispatcher.h"

#include <future>

namespace qn {

Dispatcher::Dispatcher(std::shared_ptr<AppState> app, Services services, unsigned worker_threads,
                       const std::vector<CommandSpec>* table)
    : app_(std::move(app)),
      services_(services),
      table_(table ? table : &command_table()),
      pool_(worker_threads) {}

Response Dispatcher::run(const CommandSpec& spec, const Request& request) {
    // Each run builds its own context over the shared state. A failed Result and every thrown
    // error become a failure response, so no exception reaches the caller or a worker thread.
    try {
        CommandContext ctx{*app_, services_, request};
        Result<Answer> result = spec.run(ctx);
        if (!result) return Response::failure(result.error().message());
        return Response::success(std::move(*result));
    } catch (const ArgError& e) {
        return Response::failure("invalid args `" + e.key + "` for command `" +
                                 std::string(spec.name) + "`: " + e.detail);
    } catch (const std::exception& e) {
        return Response::failure(std::string("The command failed unexpectedly: ") + e.what());
    } catch (...) {
        return Response::failure("The command failed unexpectedly.");
    }
}

void Dispatcher::dispatch(Request request, Reply reply) {
    const CommandSpec* spec = nullptr;
    for (const auto& s : *table_) {
        // The scan does not stop at a match, so when two entries share a name the later one is
        // used.
        if (s.name == request.command) spec = &s;
    }
    if (!spec) {
        reply(Response::failure("command " + request.command + " not found"));
        return;
    }
    if (spec->kind == CommandKind::Sync) {
        reply(run(*spec, request));
        return;
    }
    auto shared = std::make_shared<Request>(std::move(request));
    // The request moves into a shared pointer so the posted task can be copied cheaply. The task
    // captures this, so the dispatcher has to outlive its queued work.
    pool_.post([this, spec, shared, reply = std::move(reply)] { reply(run(*spec, *shared)); });
}

Response Dispatcher::call_for_text(Request request) {
    auto promise = std::make_shared<std::promise<Response>>();
    auto future = promise->get_future();
    // For sync commands the reply has already fired before get is reached; for async ones get
    // blocks until a worker sets the value.
    dispatch(std::move(request), [promise](Response r) { promise->set_value(std::move(r)); });
    return future.get();
}

Response Dispatcher::call(Request request) {
    Response r = call_for_text(std::move(request));
    // Written and unchanged answers carry no text body, so only a successful text answer is parsed
    // back.
    if (r.ok && r.is_text && !r.unchanged && !r.written) r.value = Json::parse(r.text);
    return r;
}

}  // namespace qn
