// Benchmarks of the host services, each with its anchor measured in the same run:
// - get_link_graph and find_backlinks over 10,000 notes vs. reading the same files on as
//   many threads as the host's scans use (the one-thread read is given in the note);
// - get_storage_usage vs. a plain recursive stat walk of the same folders;
// - the start-up set-up (folders, migrations, index rebuild, trash sweep) with 10,000
//   notes vs. the index rebuild alone.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>

#include "commands/assets.h"
#include "commands/links.h"
#include "common/anchors.h"
#include "common/note_generator.h"
#include "common/report.h"
#include "lib/setup.h"
#include "notes/index.h"
#include "notes/repository.h"
#include "trash/trash.h"
#include "util/atomic_file.h"
#include "util/ids.h"
#include "util/json.h"

namespace fs = std::filesystem;
using namespace qn;
using Clock = std::chrono::steady_clock;

namespace {

using bench::median;
using bench::time_ms;

// Medians of `runs` timings of ours and the anchor, run alternately after one warm-up
// each, so that load from elsewhere on the machine falls on both alike.
std::pair<double, double> paired_ms(const std::function<void()>& ours,
                                    const std::function<void()>& anchor, int runs = 7) {
    ours();
    anchor();
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(time_ms(ours));
        b.push_back(time_ms(anchor));
    }
    return {median(a), median(b)};
}

template <class T>
T must(Result<T> r, const char* what) {
    if (!r) {
        std::cerr << what << ": " << r.error().message() << "\n";
        std::exit(1);
    }
    return std::move(*r);
}

struct TempRoot {
    fs::path path;
    TempRoot() {
        std::string tmpl = (fs::temp_directory_path() / "qn-bench-host-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::exit(1);
        path = tmpl;
    }
    ~TempRoot() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

int main() {
    TempRoot root;
    DataPaths paths;
    paths.app_data = root.path / "data";
    paths.documents_root = root.path / "docs";
    paths.downloads = root.path / "downloads";
    auto ids = bench::generate_notes(paths.notes(), 10000, 7);

    // Some attachments, backgrounds and trashed items so every walk has work.
    for (int i = 0; i < 300; ++i) {
        std::string sub = i % 3 == 0 ? "doc-images/" : "";
        std::string ext = i % 4 == 0 ? ".mp4" : ".png";
        (void)write_file_atomic(paths.assets() / (sub + "a" + std::to_string(i) + ext), std::string(4096, 'x'));
    }
    (void)write_file_atomic(paths.backgrounds() / "home.png", std::string(50000, 'x'));
    for (int i = 0; i < 100; ++i) {
        std::string id = "trashed-" + std::to_string(i);
        (void)write_file_atomic(paths.trash() / (id + ".md"), "---\ntitle: T\n---\n\nbody");
        (void)write_file_atomic(paths.trash() / (id + ".json"),
                                trash::encode_tombstone({now_timestamp(), "", "", ""}));
    }

    std::ostringstream out, err;
    SetupLog log{out, err};
    std::shared_ptr<AppState> app;
    auto [setup_ms, rebuild_ms] = paired_ms(
        [&] {
            app.reset();
            app = must(run_setup(paths, log), "setup");
        },
        [&] {
            auto index = must(notes::NoteIndex::open(paths.index_file()), "open");
            std::ostringstream sink;
            (void)must(index.rebuild(paths.notes(), sink), "rebuild");
        },
        3);
    bench::print_row({"start-up set-up with 10,000 notes vs. index rebuild alone", "report",
                      bench::report_only()},
                     setup_ms, rebuild_ms);

    // Anchor: read every indexed note file once, on as many threads as the host's scans.
    auto all = must(notes::list_notes(*app), "list");
    std::vector<fs::path> files;
    for (const auto& s : all) files.push_back(s.path);
    size_t sink_bytes = 0;
    const unsigned threads = bench::host_threads();
    auto read_all = [&] { sink_bytes += bench::read_files(files, threads); };
    auto read_one_thread = [&] { return median({time_ms([&] { sink_bytes += bench::read_files(files, 1); }),
                                                time_ms([&] { sink_bytes += bench::read_files(files, 1); }),
                                                time_ms([&] { sink_bytes += bench::read_files(files, 1); })}); };
    auto scan_note = [&](double one_thread) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "anchor: reading the files on %u threads, as the scan; on one thread %.1f ms",
                      threads, one_thread);
        return std::string(buf);
    };
    auto [graph_ms, read_ms] = paired_ms(
        [&] {
            JsonText g = must(links_commands::link_graph(*app), "graph");
            sink_bytes += g.text.size();
        },
        read_all);
    bench::print_row({"get_link_graph, 10,000 notes vs. reading the files", "≤ 2x", bench::ratio(2),
                      scan_note(read_one_thread())},
                     graph_ms, read_ms);

    // A note that other notes link to.
    std::string target;
    for (const auto& s : all) {
        if (s.kind == "folder") continue;
        auto n = notes::read_note(s.path);
        if (n && n->body.find("quillnest://") != std::string::npos) {
            auto p = n->body.find("quillnest://") + 12;
            target = n->body.substr(p, 36);
            break;
        }
    }
    auto [backlinks_ms, read2_ms] = paired_ms(
        [&] {
            auto b = must(links_commands::find_backlinks(*app, target), "backlinks");
            sink_bytes += b.size();
        },
        read_all);
    bench::print_row({"find_backlinks, 10,000 notes vs. reading the files", "≤ 2x", bench::ratio(2),
                      scan_note(read_one_thread())},
                     backlinks_ms, read2_ms);

    // Anchor: a recursive stat walk of the same folders and files.
    auto walk = [&] {
        uint64_t total = 0;
        for (const fs::path& dir : {paths.notes(), paths.trash(), paths.backgrounds()}) {
            std::error_code ec;
            for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
                struct stat st {};
                if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) total += st.st_size;
            }
        }
        for (const fs::path& f : {paths.settings_file(), paths.documents_root / "graph-layout.json",
                                  paths.index_file(), fs::path(paths.index_file().string() + "-wal"),
                                  fs::path(paths.index_file().string() + "-shm")}) {
            struct stat st {};
            if (::lstat(f.c_str(), &st) == 0) total += st.st_size;
        }
        sink_bytes += total;
    };
    auto [usage_ms, walk_ms] = paired_ms(
        [&] {
            auto usage = must(assets::storage_usage(*app), "usage");
            Json u = assets::to_json(usage);
            sink_bytes += u.size();
        },
        walk);
    bench::print_row({"get_storage_usage vs. a plain recursive stat walk", "≤ 1.5x", bench::ratio(1.5)},
                     usage_ms, walk_ms);
    std::cerr << "(" << sink_bytes << " bytes seen)\n";
    return 0;
}
