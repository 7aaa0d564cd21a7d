// The one table of commands. Reading it tells the whole interface between the front
// end and the host; handlers live in one file per group.
#include "commands/registry.h"

#include "commands/notes.h"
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
