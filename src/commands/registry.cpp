// The one table of commands. Reading it tells the whole interface between the front
// end and the host; handlers live in one file per group.
#include "commands/registry.h"

#include "commands/ocr.h"
#include "commands/updater.h"

namespace qn {

CommandSpec raw_command(std::string_view name, CommandKind kind,
                        std::function<Result<Json>(CommandContext&)> handler) {
    return {name, kind, std::move(handler)};
}

const std::vector<CommandSpec>& command_table() {
    using K = CommandKind;
    static const std::vector<CommandSpec> table = {
        // ---- notes: pages and notebooks ----

        // ---- links and the link graph ----

        // ---- Recycle Bin ----

        // ---- assets, signatures, backgrounds, storage ----

        // ---- export and text recognition ----
        command<commands::OcrImageArgs>("ocr_image", K::Async, commands::ocr_image),

        // ---- updates ----
        command<NoArgs>("check_for_update", K::Async, commands::check_for_update),
        command<NoArgs>("download_update", K::Async, commands::download_update),
        command<NoArgs>("install_update", K::Sync, commands::install_update),

        // ---- windows, preferences, system ----
    };
    return table;
}

const CommandSpec* find_command(std::string_view name) {
    for (const auto& spec : command_table()) {
        if (spec.name == name) return &spec;
    }
    return nullptr;
}

}  // namespace qn
