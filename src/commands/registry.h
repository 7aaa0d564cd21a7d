// The command registry: one table of every command the host answers, with its kind
// (sync or async), its typed argument decoding and its handler.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "commands/args.h"
#include "app/request.h"
#include "commands/services.h"
#include "util/json.h"

namespace qn {

enum class CommandKind { Sync, Async };

// What a running command may use.
struct CommandContext {
    AppState& app;
    const Services& services;
    const Request& request;
};

// Decodes the arguments (throwing ArgError) and runs the handler.
using CommandFn = std::function<Result<Answer>(CommandContext&)>;

struct CommandSpec {
    std::string_view name;
    CommandKind kind;
    CommandFn run;
    // Decodes JSON arguments the way `run` does (throwing ArgError) without running
    // anything; empty for commands that read the request themselves.
    std::function<void(const Json&)> check_args;
};

// Commands without arguments.
struct NoArgs {
    static NoArgs decode(const ArgReader&) { return {}; }
};

// Builds a table row: decodes Args with Args::decode, then calls handler(context, args),
// which answers Result<Json> or Result<JsonText>.
template <class Args, class Handler>
CommandSpec command(std::string_view name, CommandKind kind, Handler handler) {
    return {name, kind, [handler](CommandContext& ctx) -> Result<Answer> {
                Args args = Args::decode(ArgReader(ctx.request.args));
                auto result = handler(ctx, std::move(args));
                if (!result) return result.error();
                return Answer(std::move(*result));
            },
            [](const Json& args) { (void)Args::decode(ArgReader(args)); }};
}

// Builds a row for a command that reads the request itself (raw bodies).
CommandSpec raw_command(std::string_view name, CommandKind kind,
                        std::function<Result<Json>(CommandContext&)> handler);

// The table, in one place. Any thread (it is built once).
const std::vector<CommandSpec>& command_table();
const CommandSpec* find_command(std::string_view name);

}  // namespace qn
