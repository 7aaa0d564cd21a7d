// The one table of commands. Reading it tells the whole interface between the front
// end and the host; handlers live in one file per group.
#include "commands/registry.h"

#include "commands/assets.h"
#include "commands/export.h"
#include "commands/links.h"
#include "commands/notes.h"
#include "commands/ocr.h"
#include "commands/system.h"
#include "commands/trash.h"
#include "commands/updater.h"
#include "commands/windows.h"

namespace qn {

// A raw row skips argument decoding: the handler reads `ctx.request` (for example its raw body) on
// its own. The row's `check_args` is left empty (`{}`), so an argument pre-check has nothing to
// run for it.
CommandSpec raw_command(std::string_view name, CommandKind kind,
                        std::function<Result<Json>(CommandContext&)> handler) {
    // The handler is moved into the lambda's capture, so the table row owns it for as long as the
    // table lives.
    return {name, kind, [handler = std::move(handler)](CommandContext& ctx) -> Result<Answer> {
                auto result = handler(ctx);
                // A failure is returned as the same error. Only a success is converted, by
                // wrapping the JSON value in an `Answer`.
                if (!result) return result.error();
                return Answer(std::move(*result));
            },
            {}};
}

// The table is a function-local static, built on the first call. C++ guarantees that this
// initialisation runs once even when several threads call at the same time. After that the vector
// is never changed. The names are `string_view`s over string literals, which have static storage,
// so they stay valid.
const std::vector<CommandSpec>& command_table() {
    using K = CommandKind;
    // Each row pairs a name with its kind and its typed decoding. The group headings are comments
    // only, and row order has no effect except on lookup. `find_command` returns the first row
    // whose name matches, so a second row with the same name would never be reached.
    static const std::vector<CommandSpec> table = {
        // ---- notes: pages and notebooks ----
        command<notes_commands::IdArgs>("get_note", K::Sync, notes_commands::get_note),
        command<notes_commands::SaveNoteArgs>("save_note", K::Sync, notes_commands::save_note),
        command<NoArgs>("list_notes", K::Sync, notes_commands::list_notes),
        command<notes_commands::SearchNotesArgs>("search_notes", K::Sync,
                                                 notes_commands::search_notes),
        command<notes_commands::RenameNoteArgs>("rename_note", K::Sync,
                                                notes_commands::rename_note),
        command<notes_commands::SetPinnedArgs>("set_pinned", K::Sync, notes_commands::set_pinned),
        command<notes_commands::SetFavoriteArgs>("set_favorite", K::Sync,
                                                 notes_commands::set_favorite),
        command<notes_commands::SetViewStateArgs>("set_view_state", K::Sync,
                                                  notes_commands::set_view_state),
        command<notes_commands::FolderArgs>("list_folder_pages", K::Sync,
                                            notes_commands::list_folder_pages),
        command<notes_commands::SetPageOrderArgs>("set_page_order", K::Sync,
                                                  notes_commands::set_page_order),
        command<notes_commands::SetFolderPageArgs>("set_folder_page", K::Sync,
                                                   notes_commands::set_folder_page),
        command<NoArgs>("get_subjects", K::Sync, notes_commands::get_subjects),
        command<NoArgs>("rebuild_index_command", K::Sync, notes_commands::rebuild_index_command),

        // ---- links and the link graph ----
        command<links_commands::IdArgs>("find_backlinks", K::Async,
                                        links_commands::find_backlinks_command),
        command<NoArgs>("get_link_graph", K::Async, links_commands::get_link_graph),
        command<NoArgs>("load_graph_layout", K::Async, links_commands::load_graph_layout),
        command<links_commands::SaveLayoutArgs>("save_graph_layout", K::Async,
                                                links_commands::save_graph_layout),

        // ---- Recycle Bin ----
        command<trash_commands::IdArgs>("delete_note", K::Sync, trash_commands::delete_note_command),
        command<NoArgs>("list_trash", K::Async, trash_commands::list_trash),
        command<trash_commands::IdArgs>("preview_trash_item", K::Async,
                                        trash_commands::preview_trash_item),
        command<trash_commands::IdArgs>("restore_trash_item", K::Sync,
                                        trash_commands::restore_trash_item),
        command<trash_commands::IdArgs>("delete_trash_item", K::Sync,
                                        trash_commands::delete_trash_item),
        command<NoArgs>("empty_trash", K::Sync, trash_commands::empty_trash),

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
        command<commands::OcrImageArgs>("ocr_image", K::Async, commands::ocr_image),
        command<exporting::ExportNoteArgs>("export_note", K::Sync, exporting::export_note),
        command<exporting::ExportDocArgs>("export_doc", K::Sync, exporting::export_doc),
        command<windows_commands::ExportPdfArgs>("export_pdf", K::Async, windows_commands::export_pdf),

        // ---- updates ----
        command<NoArgs>("check_for_update", K::Async, commands::check_for_update),
        command<NoArgs>("download_update", K::Async, commands::download_update),
        command<NoArgs>("install_update", K::Sync, commands::install_update),

        // ---- windows, preferences, system ----
        command<system_commands::SavePreferencesArgs>("save_preferences", K::Sync,
                                                      system_commands::save_preferences),
        command<system_commands::OpenExternalArgs>("open_external", K::Sync,
                                                   system_commands::open_external),
        command<NoArgs>("open_new_window", K::Async, windows_commands::open_new_window),
        command<NoArgs>("get_autostart", K::Sync, windows_commands::get_autostart),
        command<windows_commands::SetAutostartArgs>("set_autostart", K::Sync, windows_commands::set_autostart),
    };
    // The reference returned here, and any pointer taken from it, stays valid for the rest of the
    // program.
    return table;
}

// Lookup is a linear scan comparing names by content. Matching is exact and case-sensitive:
// "Get_note" finds nothing.
const CommandSpec* find_command(std::string_view name) {
    for (const auto& spec : command_table()) {
        if (spec.name == name) return &spec;
    }
    // An unknown command name yields a null pointer, which callers must test before using the
    // result.
    return nullptr;
}

}  // namespace qn
