// Handlers of the page and notebook commands over the note repository.
#include "commands/notes.h"

#include <iostream>

#include "notes/repository.h"

namespace qn::notes_commands {

namespace repo = qn::notes;

notes::NoteInput decode_note_input(const ArgReader& r) {
    notes::NoteInput in;
    // Only title is read as required. Every other field is optional and falls back to a default:
    // an empty string, "en", "Inter", false or 0. id stays optional.
    in.id = r.opt_str("id");
    in.title = r.str("title");
    in.subject = r.opt_str("subject").value_or("");
    // A missing tags list becomes an empty vector, so the repository never sees an absent list.
    in.tags = r.opt_strings("tags").value_or(std::vector<std::string>{});
    in.kind = r.opt_str("kind").value_or("");
    in.folder = r.opt_str("folder").value_or("");
    in.language = r.opt_str("language").value_or("en");
    in.font = r.opt_str("font").value_or("Inter");
    in.favorite = r.opt_boolean("favorite").value_or(false);
    in.wrap = r.opt_boolean("wrap").value_or(false);
    in.preview = r.opt_boolean("preview").value_or(false);
    in.sidebar = r.opt_str("sidebar").value_or("");
    in.cursor = r.opt_u64("cursor").value_or(0);
    in.body = r.opt_str("body").value_or("");
    return in;
}

Result<Json> get_note(CommandContext& ctx, IdArgs a) {
    QN_TRY(auto note, repo::get_note(ctx.app, a.id));
    return repo::note_to_json(note);
}

Result<Json> save_note(CommandContext& ctx, SaveNoteArgs a) {
    QN_TRY(auto note, repo::save_note(ctx.app, a.input));
    return repo::note_to_json(note);
}

Result<Answer> list_notes(CommandContext& ctx, NoArgs) {
    const auto& write = ctx.request.write_answer;
    // A writer is passed only when the request supplies one; otherwise the pointer is null and the
    // repository answers with text.
    QN_TRY(auto listed, repo::list_notes_json(ctx.app, ctx.request.known_version,
                                              write ? &write : nullptr));
    // When the list was already written out through the request's writer, only the version is
    // answered.
    if (listed.written) return Answer::written_out(std::move(listed.version));
    // When no JSON comes back and nothing was written, the list has not changed since
    // known_version, and the client keeps its copy.
    if (!listed.json) return Answer::unchanged_since(std::move(listed.version));
    // The list text is answered as it stands, with its version, without being parsed into a Json
    // tree.
    Answer answer{JsonText{std::move(*listed.json)}};
    answer.version = std::move(listed.version);
    return answer;
}

Result<JsonText> search_notes(CommandContext& ctx, SearchNotesArgs a) {
    // The repository builds the search result as text, and it is answered as text.
    QN_TRY(std::string text, repo::search_notes_json(ctx.app, a.text, a.tags, a.subjects));
    return JsonText{std::move(text)};
}

Result<Json> rename_note(CommandContext& ctx, RenameNoteArgs a) {
    QN_TRY(auto row, repo::rename_note(ctx.app, a.id, a.title));
    return repo::summary_to_json(row);
}

Result<Json> set_pinned(CommandContext& ctx, SetPinnedArgs a) {
    QN_TRY(auto row, repo::set_pinned(ctx.app, a.id, a.pinned));
    return repo::summary_to_json(row);
}

Result<Json> set_favorite(CommandContext& ctx, SetFavoriteArgs a) {
    QN_TRY(auto row, repo::set_favorite(ctx.app, a.id, a.favorite));
    return repo::summary_to_json(row);
}

Result<Json> set_view_state(CommandContext& ctx, SetViewStateArgs a) {
    // The view-state setters answer null rather than a summary.
    QN_CHECK(repo::set_view_state(ctx.app, a.id, a.wrap, a.preview, a.sidebar, a.cursor));
    return Json(nullptr);
}

Result<JsonText> list_folder_pages(CommandContext& ctx, FolderArgs a) {
    QN_TRY(auto rows, repo::list_folder_pages(ctx.app, a.folder));
    return JsonText{repo::summaries_to_json_text(rows)};
}

Result<Json> set_page_order(CommandContext& ctx, SetPageOrderArgs a) {
    QN_CHECK(repo::set_page_order(ctx.app, a.folder, a.ids));
    return Json(nullptr);
}

Result<Json> set_folder_page(CommandContext& ctx, SetFolderPageArgs a) {
    QN_CHECK(repo::set_folder_page(ctx.app, a.id, a.page));
    return Json(nullptr);
}

Result<Json> get_subjects(CommandContext& ctx, NoArgs) {
    QN_TRY(auto subjects, repo::get_subjects(ctx.app));
    return Json(subjects);
}

Result<Json> rebuild_index_command(CommandContext& ctx, NoArgs) {
    // Rebuild progress goes to standard error. The answer is the count that rebuild_index returns.
    QN_TRY(size_t count, repo::rebuild_index(ctx.app, std::cerr));
    return Json(count);
}

}  // namespace qn::notes_commands
