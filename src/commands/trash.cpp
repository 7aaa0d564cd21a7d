// The Recycle Bin's commands and the hand-over of deleted notes.
#include "commands/trash.h"

#include "notes/index.h"
#include "notes/repository.h"
#include "trash/trash.h"
#include "util/ids.h"

namespace qn::trash_commands {

// The timestamp is taken once, so a notebook and every one of its pages carry the same
// `deleted_at`. All the work runs inside `with_index`, which keeps the index lock held from lookup
// to the final removal.
Status delete_note(AppState& app, const std::string& id) {
    std::string deleted_at = now_timestamp();
    return app.db.with_index([&](notes::NoteIndex& index) -> Status {
        QN_TRY(std::filesystem::path file, notes::locate_note_file(index, app.paths.notes(), id));
        // The notebook's file stem becomes the group recorded on each page's tombstone. The
        // notebook's own tombstone gets an empty group.
        std::string group = file.stem().string();
        QN_TRY(auto pages, index.folder_pages(id));
        // Pages go first, each one trashed and then removed from the index before the next. If a
        // step fails, the loop stops there: the pages already handled stay trashed, and the
        // notebook itself is left in place.
        for (const auto& page : pages) {
            QN_CHECK(trash::trash_page(app.paths.trash(), page.path, deleted_at, group));
            QN_CHECK(index.remove(page.id));
        }
        // When `folder_pages` returns an empty list, only this file is trashed and removed.
        QN_CHECK(trash::trash_page(app.paths.trash(), file, deleted_at, ""));
        QN_CHECK(index.remove(id));
        return {};
    });
}

Result<Json> delete_note_command(CommandContext& ctx, IdArgs args) {
    QN_CHECK(delete_note(ctx.app, args.id));
    return Json(nullptr);
}

Result<Json> list_trash(CommandContext& ctx, NoArgs) {
    QN_TRY(auto items, trash::list_trash(ctx.app.paths.trash()));
    Json out = Json::array();
    for (const auto& item : items) out.push_back(trash::to_json(item));
    return out;
}

Result<Json> preview_trash_item(CommandContext& ctx, IdArgs args) {
    QN_TRY(trash::TrashPreview p, trash::preview_trash_item(ctx.app.paths.trash(), args.id));
    return Json{{"title", p.title}, {"body", p.body}, {"truncated", p.truncated}};
}

Result<Json> restore_trash_item(CommandContext& ctx, IdArgs args) {
    // Restore, delete and empty each answer the number the trash layer reports as a plain JSON
    // number.
    QN_TRY(uint64_t n, trash::restore_trash_item(ctx.app, args.id));
    return Json(n);
}

Result<Json> delete_trash_item(CommandContext& ctx, IdArgs args) {
    QN_TRY(uint64_t n, trash::delete_trash_item(ctx.app.paths.trash(), args.id));
    return Json(n);
}

Result<Json> empty_trash(CommandContext& ctx, NoArgs) {
    QN_TRY(uint64_t n, trash::empty_trash(ctx.app.paths.trash()));
    return Json(n);
}

}  // namespace qn::trash_commands
