// The one table of commands. Reading it tells the whole interface between the front
// end and the host; handlers live in one file per group.
#include "commands/registry.h"

#include "commands/assets.h"
#include "commands/export.h"
#include "commands/system.h"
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
        command<assets::SaveAssetArgs>("save_asset", K::Sync, assets::save_asset),
        raw_command("save_asset_raw", K::Sync, assets::save_asset_raw),
        command<NoArgs>("get_assets_dir", K::Sync, assets::get_assets_dir),
        command<assets::ListAssetsArgs>("list_assets", K::Sync, assets::list_assets_command),
        command<assets::DeleteAssetArgs>("delete_asset", K::Sync, assets::delete_asset),
        command<assets::DeleteSignatureArgs>("delete_signature", K::Sync, assets::delete_signature),
        command<assets::SetBackgroundArgs>("set_background", K::Sync, assets::set_background),
        command<NoArgs>("get_backgrounds", K::Sync, assets::get_backgrounds),
        command<assets::SlotArgs>("clear_background", K::Sync, assets::clear_background),
        command<NoArgs>("get_storage_usage", K::Async, assets::get_storage_usage),

        // ---- export and text recognition ----
        command<exporting::ExportDocArgs>("export_doc", K::Sync, exporting::export_doc),
        command<windows_commands::ExportPdfArgs>("export_pdf", K::Async, windows_commands::export_pdf),

        // ---- updates ----

        // ---- windows, preferences, system ----
        command<system_commands::SavePreferencesArgs>("save_preferences", K::Sync,
                                                      system_commands::save_preferences),
        command<system_commands::OpenExternalArgs>("open_external", K::Sync,
                                                   system_commands::open_external),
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
