// Commands of pages and notebooks: their typed arguments and handlers. The handlers turn
// the repository's records into the JSON answers; all are synchronous.
#pragma once

#include "commands/registry.h"
#include "notes/note.h"

namespace qn::notes_commands {

// Every Args type here is decoded twice through the same `decode`: once by `command<Args>` before
// the handler runs, and once by the row's `check_args`, which only validates. A missing or
// mistyped "id" therefore raises ArgError in both places.
struct IdArgs {
    std::string id;
    static IdArgs decode(const ArgReader& r) { return {r.str("id")}; }
};

// The editor's record from a command's nested argument object (throws ArgError).
notes::NoteInput decode_note_input(const ArgReader& r);

// The note arrives as a nested "input" object. `r.object("input")` gives a reader over that
// object, and `decode_note_input` then reads its fields.
struct SaveNoteArgs {
    notes::NoteInput input;
    static SaveNoteArgs decode(const ArgReader& r) {
        return {decode_note_input(r.object("input"))};
    }
};

struct SearchNotesArgs {
    std::string text;
    std::vector<std::string> tags;
    std::vector<std::string> subjects;
    // The braced return fills the members in declaration order. The reads must stay in the same
    // order as `text`, `tags` and `subjects`.
    static SearchNotesArgs decode(const ArgReader& r) {
        return {r.str("text"), r.strings("tags"), r.strings("subjects")};
    }
};

struct RenameNoteArgs {
    std::string id;
    std::string title;
    static RenameNoteArgs decode(const ArgReader& r) { return {r.str("id"), r.str("title")}; }
};

struct SetPinnedArgs {
    std::string id;
    bool pinned;
    static SetPinnedArgs decode(const ArgReader& r) { return {r.str("id"), r.boolean("pinned")}; }
};

struct SetFavoriteArgs {
    std::string id;
    bool favorite;
    static SetFavoriteArgs decode(const ArgReader& r) {
        return {r.str("id"), r.boolean("favorite")};
    }
};

// The two adjacent bools, `wrap` and `preview`, are filled by position. Swapping their
// declarations without swapping the reads would still compile, but each value would land in the
// other field.
struct SetViewStateArgs {
    std::string id;
    bool wrap;
    bool preview;
    std::string sidebar;
    // The cursor position is read with `r.u64`, so it is an unsigned 64-bit value.
    uint64_t cursor;
    static SetViewStateArgs decode(const ArgReader& r) {
        return {r.str("id"), r.boolean("wrap"), r.boolean("preview"), r.str("sidebar"),
                r.u64("cursor")};
    }
};

struct FolderArgs {
    std::string folder;
    static FolderArgs decode(const ArgReader& r) { return {r.str("folder")}; }
};

// `ids` is the list of page ids for `folder`.
struct SetPageOrderArgs {
    std::string folder;
    std::vector<std::string> ids;
    static SetPageOrderArgs decode(const ArgReader& r) {
        return {r.str("folder"), r.strings("ids")};
    }
};

struct SetFolderPageArgs {
    std::string id;
    std::string page;
    static SetFolderPageArgs decode(const ArgReader& r) { return {r.str("id"), r.str("page")}; }
};

// Handlers answer `Json`, `JsonText` or `Answer`. The registry's `command` wrapper turns any
// successful result into an `Answer` and passes errors through unchanged.
Result<Json> get_note(CommandContext& ctx, IdArgs args);
Result<Json> save_note(CommandContext& ctx, SaveNoteArgs args);
// `list_notes` builds its `Answer` itself, so the wrapper only forwards it.
Result<Answer> list_notes(CommandContext& ctx, NoArgs args);
Result<JsonText> search_notes(CommandContext& ctx, SearchNotesArgs args);
Result<Json> rename_note(CommandContext& ctx, RenameNoteArgs args);
Result<Json> set_pinned(CommandContext& ctx, SetPinnedArgs args);
Result<Json> set_favorite(CommandContext& ctx, SetFavoriteArgs args);
Result<Json> set_view_state(CommandContext& ctx, SetViewStateArgs args);
Result<JsonText> list_folder_pages(CommandContext& ctx, FolderArgs args);
Result<Json> set_page_order(CommandContext& ctx, SetPageOrderArgs args);
Result<Json> set_folder_page(CommandContext& ctx, SetFolderPageArgs args);
Result<Json> get_subjects(CommandContext& ctx, NoArgs args);
Result<Json> rebuild_index_command(CommandContext& ctx, NoArgs args);

}  // namespace qn::notes_commands
