// The set-up sequence that runs before the host answers any command: settle the data
// folders, carry data over from earlier installations once, open the search index and
// rebuild it, and sweep expired items from the Recycle Bin. Shared by the desktop app,
// browser mode and invoke mode.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/app_state.h"

namespace qn {

// Where set-up writes its log lines: counts to `out`, skips and failures to `err`.
// In invoke mode both are stderr, so stdout carries only the answer.
struct SetupLog {
    std::ostream& out;
    std::ostream& err;
};

// The migration markers in the application data folder; their presence alone matters.
inline constexpr const char* kCarriedMarker = ".carried-from-previous-identifier";
inline constexpr const char* kMovedMarker = ".moved-to-documents";
inline constexpr const char* kLegacyMarker = ".legacy-notes-migrated";
// Earlier identifiers: the previous data folder, and the legacy app whose `notes` folder
// is migrated. Both are siblings of the application data folder.
inline constexpr const char* kPreviousIdentifier = "com.quillnests.app";
inline constexpr const char* kLegacyIdentifier = "com.notes.app";

// Copies the contents of `from` into `to` (created with its parents): folders
// recursively, files only when nothing of that name exists at the destination. Entries
// whose name starts with `skip_prefix` (when not empty) are left out at the top level.
// Returns the number of files copied; the first error ends the copy. Any thread.
Result<uint64_t> copy_tree_keeping_existing(const std::filesystem::path& from,
                                            const std::filesystem::path& to,
                                            std::string_view skip_prefix = {});

// The one-time migrations of steps 2, 4 and 5 (each guarded by its marker). Failures are
// logged and leave the marker unwritten, so the migration is tried again next start.
void carry_over_previous_data(const DataPaths& paths, SetupLog& log);
void move_to_documents(const DataPaths& paths, SetupLog& log);
void migrate_legacy_notes(const DataPaths& paths, SetupLog& log);

// Runs the set-up steps in order, with `now` as the time the Recycle Bin is swept at.
// A fatal failure (a folder that cannot be created, an index that cannot be opened or
// rebuilt) is returned as an error. Runs on the caller's thread (the UI thread in the
// desktop app).
Result<std::shared_ptr<AppState>> run_setup(const DataPaths& paths, SetupLog& log,
                                            std::chrono::system_clock::time_point now);
Result<std::shared_ptr<AppState>> run_setup(const DataPaths& paths, SetupLog& log);

// Resolves the data folders and runs set-up with every log line on stderr, for the modes
// whose stdout carries their own output (invoke, browser mode). On failure the message is
// printed to stderr and the result is null. Runs on the caller's thread.
std::shared_ptr<AppState> setup_logging_to_stderr();

}  // namespace qn
