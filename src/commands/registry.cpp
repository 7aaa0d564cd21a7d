// The one table of commands. Reading it tells the whole interface between the front
// end and the host; handlers live in one file per group.
#include "commands/registry.h"

#include "commands/notes.h"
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
