// Commands of the Recycle Bin, and delete_note, which hands a note (and a notebook's
// pages) over to it.
#pragma once

#include <string>

#include "commands/registry.h"

namespace qn::trash_commands {

struct IdArgs {
    std::string id;
    static IdArgs decode(const ArgReader& r) { return {r.str("id")}; }
};

// Moves a note to the trash, a notebook together with its pages (each tombstone naming
// the notebook), and removes them from the index. Holds the database lock throughout.
Status delete_note(AppState& app, const std::string& id);

Result<Json> delete_note_command(CommandContext& ctx, IdArgs args);
Result<Json> list_trash(CommandContext& ctx, NoArgs);
Result<Json> preview_trash_item(CommandContext& ctx, IdArgs args);
Result<Json> restore_trash_item(CommandContext& ctx, IdArgs args);
Result<Json> delete_trash_item(CommandContext& ctx, IdArgs args);
Result<Json> empty_trash(CommandContext& ctx, NoArgs);

}  // namespace qn::trash_commands
