// Backlinks, the link graph and its saved layout.
#include "commands/links.h"

#include <fcntl.h>
#include <unistd.h>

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

// Reads the note files of a scan with the rules of notes::read_note_text. A file directly
// in the notes folder is opened relative to the folder, opened once for the scan, which
// spares the system walking the folder's path again for each of thousands of files;
// any other path is read by its name.
class NoteFiles {
public:
    explicit NoteFiles(const std::filesystem::path& folder)
        : folder_(folder.string()), fd_(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~NoteFiles() {
        if (fd_ >= 0) ::close(fd_);
    }
    NoteFiles(const NoteFiles&) = delete;
    NoteFiles& operator=(const NoteFiles&) = delete;

    // The bytes of the note file at `path`. Any thread.
    Result<std::string> read(const std::string& path) const {
        const size_t name_at = folder_.size() + 1;
        if (fd_ >= 0 && path.size() > name_at && path.compare(0, folder_.size(), folder_) == 0 &&
            path[folder_.size()] == '/' && path.find('/', name_at) == std::string::npos) {
            return read_regular_file_at(fd_, path.c_str() + name_at, notes::note_file_rules(folder_.c_str()));
        }
        return notes::read_note_text(path);
    }

private:
    std::string folder_;
    int fd_;
};

}  // namespace

Result<std::vector<notes::NoteSummary>> find_backlinks(AppState& app, const std::string& id) {
    QN_TRY(auto all, notes::list_notes(app));
    std::vector<notes::NoteSummary> out;
    if (id.empty()) return out;
    std::vector<char> keep(all.size(), 0);
    const NoteFiles files(app.paths.notes());
    parallel_for(all.size(), [&](size_t i) {
        const auto& s = all[i];
        if (s.id == id || s.kind == notes::kFolderKind) return;
        auto text = files.read(s.path);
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

namespace {

// One graph entry as JSON text.
void write_graph_entry(std::string& out, const notes::NoteSummary& s, const std::vector<std::string>& links,
                       const std::vector<std::string>& attachments) {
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
    list(",\"links\":", links);
    list(",\"attachments\":", attachments);
    out += '}';
}

}  // namespace

Result<JsonText> link_graph(AppState& app) {
    QN_TRY(auto all, notes::list_notes(app));
    // Written straight to text, each entry by the thread that scanned its note: the graph of
    // every note is large, and a JSON tree of it would cost more than the scans.
    std::vector<std::string> entries(all.size());
    const NoteFiles files(app.paths.notes());
    parallel_for(all.size(), [&](size_t i) {
        const auto& s = all[i];
        std::vector<std::string> links, attachments;
        // A notebook has no body of its own; its file is not read. Unreadable notes
        // contribute no links and no attachments.
        if (s.kind != notes::kFolderKind) {
            if (auto text = files.read(s.path)) {
                if (auto body = notes::note_body(*text)) {
                    links = notes::extract_links(*body, s.id);
                    attachments = notes::extract_attachments(*body);
                }
            }
        }
        write_graph_entry(entries[i], s, links, attachments);
    });
    size_t total = 2 + all.size();
    for (const auto& e : entries) total += e.size();
    std::string out;
    out.reserve(total);
    out += '[';
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) out += ',';
        out += entries[i];
        std::string().swap(entries[i]);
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
