// The set-up sequence: data folders, the three one-time migrations, the search index
// and the Recycle Bin sweep.
#include "lib/setup.h"

#include "lib/locations.h"

#include <iostream>

#include <system_error>

#include "notes/index.h"
#include "trash/trash.h"
#include "util/atomic_file.h"

namespace qn {

namespace fs = std::filesystem;

namespace {

// The failing path is appended in parentheses, so each logged error names its file.
Error fs_error(const std::error_code& ec, const fs::path& p) {
    return Error::io(os_error_text(ec.value()) + " (" + p.string() + ")");
}

Status create_dirs(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fs_error(ec, dir);
    return {};
}

// Uses symlink_status, so a dangling symbolic link counts as existing; any error reading the
// status counts as absent.
bool exists_no_follow(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

Status copy_into(const fs::path& from, const fs::path& to, std::string_view skip_prefix,
                 uint64_t& count) {
    QN_CHECK(create_dirs(to));
    std::error_code ec;
    fs::directory_iterator it(from, ec);
    if (ec) return fs_error(ec, from);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& src = it->path();
        std::string name = src.filename().string();
        // The prefix applies only at the top level: recursive calls pass an empty prefix, so a
        // nested index.sqlite is still copied.
        if (!skip_prefix.empty() && name.rfind(skip_prefix, 0) == 0) continue;
        fs::path dst = to / src.filename();
        // A symbolic link is copied as the file it names and never descended into.
        fs::file_status st = it->symlink_status(ec);
        if (ec) return fs_error(ec, src);
        // A real folder is merged into the destination even when it already exists there, so new
        // files inside it still get copied.
        if (fs::is_directory(st)) {
            QN_CHECK(copy_into(src, dst, {}, count));
            continue;
        }
        // copy_file with copy_options::none fails on an existing target, so existing names,
        // including dangling links, are skipped here and not counted.
        if (exists_no_follow(dst)) continue;
        fs::copy_file(src, dst, fs::copy_options::none, ec);
        if (ec) return fs_error(ec, src);
        ++count;
    }
    // Reports an error set by increment during the iteration.
    if (ec) return fs_error(ec, from);
    return {};
}

bool is_dir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

Status write_marker(const fs::path& path, const std::string& text) {
    return write_file_atomic(path, text);
}

}  // namespace

Result<uint64_t> copy_tree_keeping_existing(const fs::path& from, const fs::path& to,
                                            std::string_view skip_prefix) {
    uint64_t count = 0;
    QN_CHECK(copy_into(from, to, skip_prefix, count));
    return count;
}

void carry_over_previous_data(const DataPaths& paths, SetupLog& log) {
    fs::path marker = paths.app_data / kCarriedMarker;
    // Once the marker exists, this step never runs again, whatever the previous folder holds.
    if (exists_no_follow(marker)) return;
    fs::path previous = paths.app_data.parent_path() / kPreviousIdentifier;
    uint64_t count = 0;
    std::error_code ec;
    // equivalent keeps the folder from being copied onto itself when the previous identifier
    // resolves to the same place; if equivalent fails, it returns false and the copy goes ahead.
    if (is_dir(previous) && !fs::equivalent(previous, paths.app_data, ec)) {
        // The top-level skip prefix leaves out the search index and any entry whose name starts
        // with index.sqlite.
        auto copied = copy_tree_keeping_existing(previous, paths.app_data, "index.sqlite");
        if (!copied) {
            log.err << "Data dir carry-over skipped: " << copied.error().message() << '\n';
            return;
        }
        count = *copied;
    }
    // Written even when there was no previous folder, so the check is not repeated at every start.
    Status s = write_marker(marker, "Quillnest carried its data dir over once.\n");
    if (!s) {
        log.err << "Data dir carry-over skipped: " << s.error().message() << '\n';
        return;
    }
    if (count != 0) log.out << "Carried " << count << " file(s) over from the previous data dir.\n";
}

void move_to_documents(const DataPaths& paths, SetupLog& log) {
    fs::path marker = paths.app_data / kMovedMarker;
    if (exists_no_follow(marker)) return;
    std::error_code ec;
    // When resolve_data_paths fell back to the data folder, there is nothing to move; no marker is
    // written, so this comparison runs at every start.
    if (paths.documents_root == paths.app_data ||
        fs::equivalent(paths.documents_root, paths.app_data, ec)) {
        return;
    }
    uint64_t count = 0;
    for (const char* name : {"notes", "backgrounds"}) {
        fs::path src = paths.app_data / name;
        if (!is_dir(src)) continue;
        auto copied = copy_tree_keeping_existing(src, paths.documents_root / name);
        if (!copied) {
            log.err << "Move to Documents skipped: " << copied.error().message() << '\n';
            return;
        }
        count += *copied;
    }
    // The renames run only after both copies succeeded; a rename failure is ignored and leaves the
    // original folder in place, while its copy already sits in the documents root.
    for (const char* name : {"notes", "backgrounds"}) {
        fs::path src = paths.app_data / name;
        if (!is_dir(src)) continue;
        // is_dir no longer finds the renamed folder, so a later run of this step will not copy it
        // again.
        fs::rename(src, paths.app_data / (std::string(name) + "-moved-to-documents"), ec);
    }
    Status s = write_marker(marker, "Quillnest moved its notes to " +
                                        paths.documents_root.string() + "\n");
    if (!s) {
        log.err << "Move to Documents skipped: " << s.error().message() << '\n';
        return;
    }
    if (count != 0) {
        log.out << "Moved " << count << " file(s) to " << paths.documents_root.string() << ".\n";
    }
}

void migrate_legacy_notes(const DataPaths& paths, SetupLog& log) {
    fs::path marker = paths.app_data / kLegacyMarker;
    if (exists_no_follow(marker)) return;
    bool has_notes = false;
    std::error_code ec;
    // Only the top level of the notes folder is scanned for a .md file; an error opening or
    // reading it ends the scan with has_notes still false.
    for (fs::directory_iterator it(paths.notes(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (it->path().extension() == ".md") {
            has_notes = true;
            break;
        }
    }
    // Legacy notes are copied only into a notes folder without top-level notes; a failed copy
    // returns before the marker, but a failed marker write is ignored.
    uint64_t count = 0;
    if (!has_notes) {
        fs::path legacy = paths.app_data.parent_path() / kLegacyIdentifier / "notes";
        if (is_dir(legacy)) {
            auto copied = copy_tree_keeping_existing(legacy, paths.notes());
            if (!copied) {
                log.err << "Legacy notes migration skipped: " << copied.error().message() << '\n';
                return;
            }
            count = *copied;
        }
    }
    (void)write_marker(marker, "Quillnest migrated legacy notes once.\n");
    if (count != 0) log.out << "Migrated " << count << " file(s) from the legacy notes folder.\n";
}

Result<std::shared_ptr<AppState>> run_setup(const DataPaths& paths, SetupLog& log,
                                            std::chrono::system_clock::time_point now) {
    // The data folder must exist before carry_over writes its marker there, and the notes folder
    // must exist before the legacy step lists it.
    QN_CHECK(create_dirs(paths.app_data));
    carry_over_previous_data(paths, log);
    QN_CHECK(create_dirs(paths.documents_root));
    move_to_documents(paths, log);
    QN_CHECK(create_dirs(paths.notes()));
    migrate_legacy_notes(paths, log);
    // Temporary files of writes that were killed part-way (a minute old, so a write still
    // running in another instance keeps its own).
    // The notes folder is swept while the rebuild lists it, the others here.
    notes::TempSweep sweep{std::chrono::minutes(1)};
    for (const fs::path& dir :
         {paths.trash(), paths.documents_root, paths.backgrounds(), paths.app_data}) {
        sweep.removed += remove_stale_temp_files(dir, sweep.min_age);
    }
    // The search index lives in the application data folder and is refilled from the
    // note files at every start; rows of files unchanged since the last start are kept.
    QN_TRY(notes::NoteIndex index, notes::NoteIndex::open(paths.index_file()));
    // Passing &sweep lets the rebuild remove stale temporary files in the notes folder as it lists
    // them, so the count logged below covers all five folders.
    QN_TRY(size_t indexed, index.rebuild(paths.notes(), log.err,
                                         notes::RebuildMode::ReuseUnchanged, &sweep));
    if (sweep.removed != 0) {
        log.out << "Removed " << sweep.removed << " unfinished temporary file(s).\n";
    }
    log.out << "Indexed " << indexed << " note(s) from " << paths.notes().string() << '\n';
    // Items are judged expired against the given `now`, not the current clock.
    uint64_t swept = trash::sweep_expired_trash(paths.trash(), now);
    if (swept != 0) log.out << "Deleted " << swept << " expired item(s) from the Recycle Bin.\n";
    log.out.flush();
    return std::make_shared<AppState>(paths, std::move(index));
}

Result<std::shared_ptr<AppState>> run_setup(const DataPaths& paths, SetupLog& log) {
    return run_setup(paths, log, std::chrono::system_clock::now());
}

// Either failure prints its message and returns null, which run_invoke turns into exit code 1.
std::shared_ptr<AppState> setup_logging_to_stderr() {
    auto paths = resolve_data_paths();
    if (!paths) {
        std::cerr << paths.error().message() << '\n';
        return nullptr;
    }
    SetupLog log{std::cerr, std::cerr};
    auto app = run_setup(*paths, log);
    if (!app) {
        std::cerr << "Start-up failed: " << app.error().message() << '\n';
        return nullptr;
    }
    return std::move(*app);
}

}  // namespace qn
