// Benchmarks of the note store, each with its anchor measured in the same run:
// - rebuild_index over 10,000 note files vs. reading the same files on as many threads as
//   the rebuild reads with;
// - search_notes on 100,000 indexed notes (text; text + tag + subject), p50 and p95,
//   vs. a bare SELECT with the same LIKE filters (no ranking, no records), and the first
//   search after start (a fresh connection and the start's rebuild over the files, which
//   leaves the in-memory copy of the index filled);
// - list_notes on 100,000 notes including the JSON answer vs. a bare SELECT of the rows,
//   and the first list after start vs. the warm one;
// - save_note p50 and p99 including fsync vs. a plain write + fsync of the same bytes.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>

#include "app/app_state.h"
#include "common/anchors.h"
#include "common/note_generator.h"
#include "common/report.h"
#include "notes/index.h"
#include "notes/repository.h"
#include "util/atomic_file.h"
#include "util/json.h"

namespace fs = std::filesystem;
using namespace qn;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using bench::median;
using bench::percentile;
using bench::time_ms;

template <class T>
T must(Result<T> r, const char* what) {
    if (!r) {
        std::cerr << what << ": " << r.error().message() << "\n";
        std::exit(1);
    }
    return std::move(*r);
}

void must(Status s, const char* what) {
    if (!s) {
        std::cerr << what << ": " << s.error().message() << "\n";
        std::exit(1);
    }
}

// ---------------------------------------------------------------- rebuild

void bench_rebuild(const fs::path& root) {
    fs::path notes_dir = root / "rebuild" / "notes";
    bench::generate_notes(notes_dir, 10000, 1);
    auto index = must(notes::NoteIndex::open(root / "rebuild" / "index.sqlite"), "open");
    std::ostringstream sink;
    size_t bytes = 0;
    // The anchor lists the folder and reads the files on as many threads as the rebuild.
    auto anchor_once = [&] {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(notes_dir)) {
            if (e.path().extension() == ".md") files.push_back(e.path());
        }
        bytes = bench::read_files(files, bench::host_threads());
    };
    anchor_once();  // warm the page cache
    std::vector<double> ours, anchor;
    for (int i = 0; i < 3; ++i) {
        anchor.push_back(time_ms(anchor_once));
        ours.push_back(time_ms([&] {
            size_t n = must(index.rebuild(notes_dir, sink), "rebuild");
            if (n != 10000) {
                std::cerr << "rebuild indexed " << n << "\n";
                std::exit(1);
            }
        }));
    }
    bench::print_row({"rebuild_index 10k notes", "≤ 3x", bench::ratio(3),
                      "anchor: list the folder and read the same files on " +
                          std::to_string(bench::host_threads()) + " threads, as the rebuild"},
                     median(ours), median(anchor));
}

// ---------------------------------------------------------------- 100k index

struct BigIndex {
    std::shared_ptr<AppState> app;
    std::vector<notes::Note> notes;
};

BigIndex make_big_index(const fs::path& root) {
    DataPaths paths;
    paths.app_data = root / "big" / "data";
    paths.documents_root = root / "big" / "docs";
    fs::create_directories(paths.app_data);
    fs::create_directories(paths.notes());
    // The notes are files, indexed as a start indexes them, so that a restart below is a
    // real start over them.
    bench::generate_notes(paths.notes(), 100000, 2);
    BigIndex big;
    big.notes = bench::make_notes(100000, 2);
    for (auto& n : big.notes) n.path = paths.notes() / (n.meta.id + ".md");
    auto index = must(notes::NoteIndex::open(paths.index_file()), "open");
    std::ostringstream sink;
    must(index.rebuild(paths.notes(), sink, notes::RebuildMode::ReuseUnchanged), "fill");
    big.app = std::make_shared<AppState>(paths, std::move(index));
    return big;
}

// Steps through every row of a statement, reading each column as the records do.
size_t step_all(Statement& st, int columns) {
    size_t rows = 0, sink = 0;
    for (;;) {
        auto more = st.step();
        if (!more || !*more) break;
        for (int c = 0; c < columns; ++c) sink += st.text(c).size();
        ++rows;
    }
    (void)st.reset();
    return rows + (sink == 0 ? 0 : 0);
}

void bench_search(BigIndex& big) {
    const std::string cols =
        "id, path, title, subject, tags_json, language, font, favorite, created_at, updated_at, "
        "kind, folder, pinned, position";
    const std::string text_filter =
        "(title_lower LIKE ?1 ESCAPE '\\' OR subject_lower LIKE ?1 ESCAPE '\\' OR EXISTS (SELECT "
        "1 FROM note_tags nt WHERE nt.note_id = notes.id AND nt.tag_lower LIKE ?1 ESCAPE '\\'))";
    auto bare_text = must(big.app->db.with([&](Database& db) {
        return db.prepare("SELECT " + cols + " FROM notes WHERE " + text_filter);
    }),
                          "prepare");
    auto bare_all = must(big.app->db.with([&](Database& db) {
        return db.prepare("SELECT " + cols + " FROM notes WHERE " + text_filter +
                          " AND subject_lower LIKE ?2 ESCAPE '\\' AND EXISTS (SELECT 1 FROM "
                          "note_tags nt WHERE nt.note_id = notes.id AND nt.tag_lower LIKE "
                          "?3 ESCAPE '\\')");
    }),
                         "prepare");

    std::vector<double> ours_text, anchor_text, ours_all, anchor_all;
    size_t vocab = bench::vocabulary_size();
    for (size_t i = 0; i < 40; ++i) {
        std::string q = bench::vocabulary_word(i * 7 % vocab).substr(0, 4);
        std::string tag = bench::vocabulary_word(i * 11 % vocab);
        std::string subject = bench::vocabulary_word(i * 13 % vocab);
        // A write first, as a user saves between searches: answers must follow it.
        must(big.app->db.with_index([&](notes::NoteIndex& index) {
            return index.upsert(notes::summary_of(big.notes[i]));
        }),
             "touch");
        ours_text.push_back(time_ms(
            [&] { auto text = must(notes::search_notes_json(*big.app, q, {}, {}), "search"); }));
        anchor_text.push_back(time_ms([&] {
            (void)big.app->db.with([&](Database&) -> Status {
                bare_text.bind(1, "%" + q + "%");
                step_all(bare_text, 14);
                return {};
            });
        }));
        ours_all.push_back(time_ms([&] {
            auto text = must(notes::search_notes_json(*big.app, q, {tag}, {subject}), "search");
        }));
        anchor_all.push_back(time_ms([&] {
            (void)big.app->db.with([&](Database&) -> Status {
                bare_all.bind(1, "%" + q + "%")
                    .bind(2, "%" + subject + "%")
                    .bind(3, "%" + tag + "%");
                step_all(bare_all, 14);
                return {};
            });
        }));
    }
    const std::string note = "anchor: bare SELECT with the same LIKE filters over the same table";
    const bench::Limit p95{1.5, 50, std::nullopt};
    bench::print_row({"search_notes text p50 (100k)", "≤ 1.5x", bench::ratio(1.5), note},
                     median(ours_text), median(anchor_text));
    bench::print_row({"search_notes text p95 (100k)", "≤ 1.5x, ≤ 50 ms", p95, note},
                     percentile(ours_text, 0.95), percentile(anchor_text, 0.95));
    bench::print_row({"search_notes text+tag+subject p50 (100k)", "≤ 1.5x", bench::ratio(1.5), note},
                     median(ours_all), median(anchor_all));
    bench::print_row({"search_notes text+tag+subject p95 (100k)", "≤ 1.5x, ≤ 50 ms", p95, note},
                     percentile(ours_all, 0.95), percentile(anchor_all, 0.95));
}

// A fresh state over the same index file and notes, as a start makes it: a new connection
// and the index brought up to date with the files (the rows of unchanged files kept).
std::shared_ptr<AppState> restarted(const BigIndex& big) {
    auto index = must(notes::NoteIndex::open(big.app->paths.index_file()), "open");
    std::ostringstream sink;
    must(index.rebuild(big.app->paths.notes(), sink, notes::RebuildMode::ReuseUnchanged),
         "start");
    return std::make_shared<AppState>(big.app->paths, std::move(index));
}

// The first search after a start, against the bare SELECT
// with the same LIKE filter on its own fresh connection.
void bench_first_search(BigIndex& big) {
    std::vector<double> ours, anchor;
    const size_t vocab = bench::vocabulary_size();
    for (size_t i = 0; i < 5; ++i) {
        const std::string q = bench::vocabulary_word(i * 17 % vocab).substr(0, 4);
        auto app = restarted(big);
        ours.push_back(time_ms([&] { auto text = must(notes::search_notes_json(*app, q, {}, {}), "search"); }));
        app.reset();
        auto other = restarted(big);
        anchor.push_back(time_ms([&] {
            (void)other->db.with([&](Database& db) -> Status {
                auto st = must(db.prepare(
                                   "SELECT id, path, title, subject, tags_json, language, font, favorite, "
                                   "created_at, updated_at, kind, folder, pinned, position FROM notes WHERE "
                                   "(title_lower LIKE ?1 ESCAPE '\\' OR subject_lower LIKE ?1 ESCAPE '\\' OR "
                                   "EXISTS (SELECT 1 FROM note_tags nt WHERE nt.note_id = notes.id AND "
                                   "nt.tag_lower LIKE ?1 ESCAPE '\\'))"),
                               "prepare");
                st.bind(1, "%" + q + "%");
                step_all(st, 14);
                return {};
            });
        }));
    }
    bench::print_row({"search_notes first after start (100k)", "≤ 1.5x", bench::ratio(1.5),
                      "median of 5 starts (fresh connection, rebuild keeping unchanged rows); "
                      "anchor: bare SELECT with the same LIKE filter on a fresh connection"},
                     median(ours), median(anchor));
}

void bench_list(BigIndex& big) {
    auto bare = must(big.app->db.with([&](Database& db) {
        return db.prepare(
            "SELECT id, path, title, subject, tags_json, language, font, "
            "favorite, created_at, updated_at, kind, folder, pinned, position "
            "FROM notes");
    }),
                     "prepare");
    std::vector<double> ours, anchor;
    for (int i = 0; i < 5; ++i) {
        // A write first, so that the list is read and written afresh rather than taken from
        // the copy kept while nothing changes.
        must(big.app->db.with_index([&](notes::NoteIndex& index) {
            return index.upsert(notes::summary_of(big.notes[static_cast<size_t>(i)]));
        }),
             "touch");
        ours.push_back(time_ms([&] {
            auto listed = must(notes::list_notes_json(*big.app), "list");
            if (!listed.json || listed.json->size() < 100000) std::exit(1);
        }));
        anchor.push_back(time_ms([&] {
            (void)big.app->db.with([&](Database&) -> Status {
                step_all(bare, 14);
                return {};
            });
        }));
    }
    bench::print_row({"list_notes 100k with JSON", "≤ 2x", bench::ratio(2), "anchor: bare SELECT of the same rows"},
                     median(ours), median(anchor));

    // The first list after start (fresh connection and the start's rebuild)
    // against the warm list above.
    std::vector<double> cold;
    for (int i = 0; i < 5; ++i) {
        auto app = restarted(big);
        cold.push_back(time_ms([&] {
            auto listed = must(notes::list_notes_json(*app), "list");
            if (!listed.json || listed.json->size() < 100000) std::exit(1);
        }));
    }
    bench::print_row({"list_notes first after start 100k with JSON", "≤ 2x warm", bench::ratio(2),
                      "median of 5 starts (fresh connection, rebuild keeping unchanged rows); "
                      "anchor: the warm list_notes above"},
                     median(cold), median(ours));
}

// ---------------------------------------------------------------- save

void bench_save(BigIndex& big, const fs::path& root) {
    std::vector<double> ours, anchor;
    std::vector<std::string> ids;
    fs::path plain = root / "plain.md";
    for (int i = 0; i < 150; ++i) {
        const notes::Note& src = big.notes[static_cast<size_t>(i) * 31];
        notes::NoteInput in;
        in.title = src.meta.title;
        in.subject = src.meta.subject;
        in.tags = src.meta.tags;
        in.body = src.body;
        if (i % 2 == 1) in.id = ids.back();
        notes::Note saved_note;
        ours.push_back(time_ms([&] {
            auto saved = must(notes::save_note(*big.app, in), "save");
            saved_note = std::move(saved);
        }));
        if (!in.id) ids.push_back(saved_note.meta.id);
        std::string bytes = *notes::serialize_note(saved_note.meta, saved_note.body);
        anchor.push_back(time_ms([&] {
            int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) < 0 || ::fsync(fd) != 0) {
                std::exit(1);
            }
            ::close(fd);
        }));
    }
    const std::string note = "anchor: one write + fsync of the same bytes";
    bench::print_row({"save_note p50", "report", bench::report_only(), note}, median(ours), median(anchor));
    bench::print_row({"save_note p99", "report", bench::report_only(), note}, percentile(ours, 0.99),
                     percentile(anchor, 0.99));
}

// QN_BENCH_ONLY=rebuild,search,list,save runs only the named workloads (all by default).
bool wanted(const char* name) {
    const char* only = std::getenv("QN_BENCH_ONLY");
    if (!only || !*only) return true;
    std::string list = std::string(",") + only + ",";
    return list.find(std::string(",") + name + ",") != std::string::npos;
}

}  // namespace

int main() {
    std::string tmpl = (fs::temp_directory_path() / "qn-bench-notes-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    fs::path root = tmpl;
    auto t0 = Clock::now();
    if (wanted("rebuild")) {
        bench_rebuild(root);
        std::cerr << "rebuild done after " << ms_since(t0) / 1000 << " s\n";
    }
    if (wanted("search") || wanted("list") || wanted("save")) {
        BigIndex big = make_big_index(root);
        std::cerr << "100k index filled after " << ms_since(t0) / 1000 << " s\n";
        if (wanted("search")) {
            bench_search(big);
            bench_first_search(big);
        }
        if (wanted("list")) bench_list(big);
        if (wanted("save")) bench_save(big, root);
        big.app.reset();
    }
    std::cerr << "done after " << ms_since(t0) / 1000 << " s\n";
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
