// The one table of commands. Reading it tells the whole interface between the front
// end and the host; handlers live in one file per group.
#include "commands/registry.h"

#include "commands/windows.h"

namespace qn {

CommandSpec raw_command(std::string_view name, CommandKind kind,
                        std::function<Result<Json>(CommandContext&)> handler) {
    return {name, kind, std::move(handler)};
}

const std::vector<CommandSpec>& command_table() {
    using K = CommandKind;
    (void)sizeof(K);
    static const std::vector<CommandSpec> table = {
        // ---- notes: pages and notebooks ----

        // ---- links and the link graph ----

        // ---- Recycle Bin ----

        // ---- assets, signatures, backgrounds, storage ----

        // ---- export and text recognition ----
        command<windows_commands::ExportPdfArgs>("export_pdf", K::Async, windows_commands::export_pdf),

        // ---- updates ----

        // ---- windows, preferences, system ----
        command<NoArgs>("open_new_window", K::Async, windows_commands::open_new_window),
        command<NoArgs>("get_autostart", K::Sync, windows_commands::get_autostart),
        command<windows_commands::SetAutostartArgs>("set_autostart", K::Sync, windows_commands::set_autostart),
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
