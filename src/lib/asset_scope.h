// The asset scope: the only local files the page may load through `/__asset/` are those
// whose canonical path (symlinks resolved) lies inside one of the five media folders —
// `notes/assets`, `trash/assets` and `backgrounds` under the documents root, and
// `notes/assets` and `backgrounds` under the application data folder.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "util/open_file.h"

namespace qn {

enum class AssetVerdict { Allowed, Forbidden, NotFound };

struct AssetCheck {
    AssetVerdict verdict = AssetVerdict::Forbidden;
    std::filesystem::path path;  // the canonical path of an allowed file
    // The allowed file, opened once: what was checked is what is sent, whatever the
    // folder holds under that name afterwards.
    std::shared_ptr<OpenFile> file;
};

class AssetScope {
public:
    explicit AssetScope(std::vector<std::filesystem::path> roots);
    // The five folders of the data paths.
    static AssetScope for_paths(const DataPaths& paths);

    // Opens a requested absolute path (already percent-decoded) and checks the opened
    // file. Refused: relative paths, NUL bytes, `.` or `..` components, names beginning
    // with a dot below a root, a file whose real path is not strictly inside a root, and
    // anything that is not a regular file (opened without waiting, so a pipe cannot
    // block). A path inside the scope that does not exist is NotFound.
    // Any thread (reads the file system).
    AssetCheck check(std::string_view requested) const;

    const std::vector<std::filesystem::path>& roots() const { return roots_; }

private:
    // Whether a real path lies strictly inside a root without a hidden name below it (nor
    // in the requested spelling, when given).
    bool inside_scope(const std::filesystem::path& resolved,
                      const std::filesystem::path* requested) const;

    std::vector<std::filesystem::path> roots_;
};

// Decodes %XX escapes of a URL path segment. Fails (nullopt) on a malformed escape or an
// encoded NUL. '+' stays '+'.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace qn
