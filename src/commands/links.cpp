// Backlinks, the link graph and its saved layout.
#include "commands/links.h"

#include <algorithm>

#include "notes/links.h"
#include "notes/repository.h"
#include "util/atomic_file.h"

namespace qn::links_commands {

namespace {

std::filesystem::path layout_file(const AppState& app) {
    return app.paths.documents_root / "graph-layout.json";
}

}  // namespace

Result<std::vector<notes::NoteSummary>> find_backlinks(AppState& app, const std::string& id) {
    QN_TRY(auto all, notes::list_notes(app));
    std::vector<notes::NoteSummary> out;
    if (id.empty()) return out;
    for (auto& s : all) {
        if (s.id == id || s.kind == notes::kFolderKind) continue;
        auto text = read_file(s.path);
        // The whole text holds the body: a file without the link anywhere is skipped
        // without parsing it.
        if (!text || !notes::links_to(*text, id)) continue;
        auto note = notes::parse_note(*text, s.path);
        if (!note || !notes::links_to(note->body, id)) continue;
        out.push_back(std::move(s));
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.updated_at > b.updated_at;
    });
    return out;
}

Result<Json> link_graph(AppState& app) {
    QN_TRY(auto all, notes::list_notes(app));
    Json out = Json::array();
    for (const auto& s : all) {
        Json links = Json::array();
        Json attachments = Json::array();
        if (s.kind != notes::kFolderKind) {
            std::string body;
            if (auto text = read_file(s.path)) {
                if (auto note = notes::parse_note(*text, s.path)) body = std::move(note->body);
            }
            for (auto& l : notes::extract_links(body, s.id)) links.push_back(std::move(l));
            for (auto& a : notes::extract_attachments(body)) attachments.push_back(std::move(a));
        }
        out.push_back(Json{{"id", s.id},
                           {"title", s.title},
                           {"kind", s.kind},
                           {"folder", s.folder},
                           {"subject", s.subject},
                           {"tags", s.tags},
                           {"createdAt", s.created_at},
                           {"updatedAt", s.updated_at},
                           {"links", std::move(links)},
                           {"attachments", std::move(attachments)}});
    }
    return out;
}

Result<Json> find_backlinks_command(CommandContext& ctx, IdArgs args) {
    QN_TRY(auto list, find_backlinks(ctx.app, args.id));
    return notes::summaries_to_json(list);
}

Result<Json> get_link_graph(CommandContext& ctx, NoArgs) { return link_graph(ctx.app); }

Result<Json> load_graph_layout(CommandContext& ctx, NoArgs) {
    QN_TRY(std::string text, notes::load_graph_layout(layout_file(ctx.app)));
    return Json(text);
}

Result<Json> save_graph_layout(CommandContext& ctx, SaveLayoutArgs args) {
    QN_CHECK(notes::save_graph_layout(layout_file(ctx.app), args.json));
    return Json(nullptr);
}

}  // namespace qn::links_commands
