// Whole-file replacement that a crash cannot tear: every file the host rewrites
// (notes, settings, tombstones, the graph layout) goes through write_file_atomic.
#pragma once

#include <filesystem>
#include <string_view>

#include "util/error.h"

namespace qn {

// Writes `content` to a temporary file in the same folder, flushes and fsyncs it,
// renames it over `path` and fsyncs the folder. A crash at any instant leaves either the
// old file or the new one whole. Errors are Io with the system's text. Any thread.
Status write_file_atomic(const std::filesystem::path& path, std::string_view content);

// Creates `path` only when no entry of that name exists, writes `content` whole and closes
// it. Answers false, writing nothing, when the name is taken; a failed write removes the
// partial file. Errors are Io with the system's text. Any thread.
Result<bool> write_new_file(const std::filesystem::path& path, std::string_view content);

// Reads a whole file as bytes. Errors are Io with the system's text. Any thread.
Result<std::string> read_file(const std::filesystem::path& path);
// The same for a path given as the system's text.
Result<std::string> read_file(const char* path);

// The system's text for an errno value ("No such file or directory (os error 2)").
std::string os_error_text(int err);

}  // namespace qn
