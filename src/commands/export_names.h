// Names of exported files: a page title made safe as a file name, and the first free
// path in a folder (an existing file is never overwritten).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "util/error.h"

namespace qn {

// The title with the characters file names may not hold replaced by '_' ('"', '*', '/',
// ':', '<', '>', '?', '\\', '|', U+0000–U+001F, U+007F–U+009F), white space then full stops
// trimmed from both ends, cut to 120 characters; "note" when nothing is left.
std::string export_file_name(std::string_view title);

// `<name>.<ext>` in `dir`, or `<name> (1).<ext>`, `<name> (2).<ext>`… — the first that
// does not exist.
std::filesystem::path unique_export_path(const std::filesystem::path& dir, const std::string& name,
                                         const std::string& ext);

// The Downloads folder, created when missing. Errors: "Couldn't find the Downloads folder: "
// + the reason, or a file-system error when it cannot be created.
Result<std::filesystem::path> downloads_folder();

}  // namespace qn
