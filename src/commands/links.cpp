// Backlinks, the link graph and its saved layout.
#include "commands/links.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "notes/links.h"
#include "notes/repository.h"
#include "util/atomic_file.h"
#include "util/json_writer.h"

namespace qn::links_commands {

namespace {

std::filesystem::path layout_file(const AppState& app) {
    return app.paths.documents_root / "graph-layout.json";
}

// Runs fn(i) for i in [0, n) on a few threads (the scans are file reads and text
// searches, independent per note). Each i is visited exactly once.
template <class F>
void parallel_for(size_t n, F&& fn) {
    size_t threads = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 4);
    if (n < 256) threads = 1;
    std::atomic<size_t> next{0};
    auto work = [&] {
        constexpr size_t kChunk = 64;
        while (true) {
            size_t start = next.fetch_add(kChunk);
            if (start >= n) return;
            for (size_t i = start; i < std::min(n, start + kChunk); ++i) fn(i);
        }
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
}

}  // namespace

Result<std::vector<notes::NoteSummary>> find_backlinks(AppState& app, const std::string& id) {
    QN_TRY(auto all, notes::list_notes(app));
    std::vector<notes::NoteSummary> out;
    if (id.empty()) return out;
    std::vector<char> keep(all.size(), 0);
    parallel_for(all.size(), [&](size_t i) {
        const auto& s = all[i];
        if (s.id == id || s.kind == notes::kFolderKind) return;
        auto text = notes::read_note_text(s.path);
        // The whole text holds the body: a file without the link anywhere is skipped
        // without parsing it.
        if (!text || !notes::links_to(*text, id)) return;
        auto note = notes::parse_note(*text, s.path);
        keep[i] = note && notes::links_to(note->body, id);
    });
    for (size_t i = 0; i < all.size(); ++i) {
        if (keep[i]) out.push_back(std::move(all[i]));
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.updated_at > b.updated_at;
    });
    return out;
}

Result<JsonText> link_graph(AppState& app) {
    QN_TRY(auto all, notes::list_notes(app));
    struct Found {
        std::vector<std::string> links, attachments;
    };
    std::vector<Found> found(all.size());
    parallel_for(all.size(), [&](size_t i) {
        const auto& s = all[i];
        // A notebook has no body of its own; its file is not read.
        if (s.kind == notes::kFolderKind) return;
        auto text = notes::read_note_text(s.path);
        if (!text) return;
        auto note = notes::parse_note(*text, s.path);
        if (!note) return;  // unreadable notes contribute nothing
        found[i].links = notes::extract_links(note->body, s.id);
        found[i].attachments = notes::extract_attachments(note->body);
    });
    // Written straight to text: the graph of every note is large, and a JSON tree of it
    // would cost more than the scans.
    std::string out;
    out.reserve(all.size() * 300 + 2);
    out += '[';
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& s = all[i];
        if (i) out += ',';
        auto field = [&](const char* key, const std::string& value) {
            out += key;
            append_json_string(out, value);
        };
        auto list = [&](const char* key, const std::vector<std::string>& values) {
            out += key;
            out += '[';
            for (size_t k = 0; k < values.size(); ++k) {
                if (k) out += ',';
                append_json_string(out, values[k]);
            }
            out += ']';
        };
        field("{\"id\":", s.id);
        field(",\"title\":", s.title);
        field(",\"kind\":", s.kind);
        field(",\"folder\":", s.folder);
        field(",\"subject\":", s.subject);
        list(",\"tags\":", s.tags);
        field(",\"createdAt\":", s.created_at);
        field(",\"updatedAt\":", s.updated_at);
        list(",\"links\":", found[i].links);
        list(",\"attachments\":", found[i].attachments);
        out += '}';
    }
    out += ']';
    return JsonText{std::move(out)};
}

Result<JsonText> find_backlinks_command(CommandContext& ctx, IdArgs args) {
    QN_TRY(auto list, find_backlinks(ctx.app, args.id));
    return JsonText{notes::summaries_to_json_text(list)};
}

Result<JsonText> get_link_graph(CommandContext& ctx, NoArgs) { return link_graph(ctx.app); }

Result<Json> load_graph_layout(CommandContext& ctx, NoArgs) {
    QN_TRY(std::string text, notes::load_graph_layout(layout_file(ctx.app)));
    return Json(text);
}

Result<Json> save_graph_layout(CommandContext& ctx, SaveLayoutArgs args) {
    QN_CHECK(notes::save_graph_layout(layout_file(ctx.app), args.json));
    return Json(nullptr);
}

}  // namespace qn::links_commands
