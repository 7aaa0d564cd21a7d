// Whole-file replacement that a crash cannot tear: every file the host rewrites
// (notes, settings, tombstones, the graph layout) goes through write_file_atomic.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.h"

namespace qn {

// Writes `content` to a temporary file in the same folder, flushes and fsyncs it,
// renames it over `path` and fsyncs the folder. A crash at any instant leaves either the
// old file or the new one whole. Errors are Io with the system's text. Any thread.
Status write_file_atomic(const std::filesystem::path& path, std::string_view content);

// Removes the temporary files that writes killed part-way left directly inside `dir`
// (regular files named as write_file_atomic names them) last modified at least `min_age`
// ago; younger ones may belong to a write still running in another process. Answers how
// many were removed; a folder that cannot be listed removes nothing. Any thread.
size_t remove_stale_temp_files(const std::filesystem::path& dir, std::chrono::seconds min_age);
// The same for the entries `names` of `dir` only, for a caller that has just listed it.
size_t remove_stale_temp_files(const std::filesystem::path& dir,
                               const std::vector<std::string>& names, std::chrono::seconds min_age);

// Whether a file name is one write_file_atomic gives its temporary files.
bool is_temp_file_name(std::string_view name);

// Creates `path` only when no entry of that name exists, writes `content` whole and closes
// it. Answers false, writing nothing, when the name is taken; a failed write removes the
// partial file. Errors are Io with the system's text. Any thread.
Result<bool> write_new_file(const std::filesystem::path& path, std::string_view content);

// Reads a whole file as bytes, whatever it is (a pipe is read to its end). Only for a
// file the user names on purpose; files found in the data folders are read with
// read_regular_file. Errors are Io with the system's text. Any thread.
Result<std::string> read_file(const std::filesystem::path& path);
// The same for a path given as the system's text.
Result<std::string> read_file(const char* path);

// How read_regular_file treats a file that may have been put there by another program.
struct RegularFileRules {
    // Larger files are refused (the size when opened, and what is actually read).
    uint64_t max_bytes = UINT64_MAX;
    // When set, a symbolic link is followed only to a file inside this folder (its real
    // path, with every link resolved, must lie below the folder's real path).
    const char* inside = nullptr;
};

// Reads a whole regular file. Anything else (a folder, a pipe, a socket, a device, or a
// link to one of them) is refused without blocking and without reading a byte. Refusals
// are Validation errors with a sentence ("This is not a regular file.", "The file is larger
// than 64 MiB.", "This is a link to a file outside its folder."); failures of the system
// are Io.
// Any thread.
Result<std::string> read_regular_file(const char* path, const RegularFileRules& rules = {});
Result<std::string> read_regular_file(const std::filesystem::path& path,
                                      const RegularFileRules& rules = {});
// The same for `path` relative to the open folder `dir_fd` (openat; AT_FDCWD for the
// working folder), which spares walking the folder's own path for each file of a scan.
Result<std::string> read_regular_file_at(int dir_fd, const char* path, const RegularFileRules& rules = {});

// The text of a size limit for messages: "64 MiB", "512 KiB", "100 bytes".
std::string size_text(uint64_t bytes);

// The system's text for an errno value ("No such file or directory (os error 2)").
std::string os_error_text(int err);

}  // namespace qn
