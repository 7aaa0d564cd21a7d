// Helpers shared by the two halves of the Recycle Bin (folders and tombstones; pages
// read through the note format).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "trash/trash.h"

namespace qn::trash::detail {

namespace fs = std::filesystem;

// Turns an errno value into an Error; the overload below does the same for a std::error_code.
Error io_error(int err);
Error io_error(const std::error_code& ec);
bool is_regular(const fs::path& p);
bool exists_no_follow(const fs::path& p);
Status remove_file(const fs::path& p);
Status move_no_replace(const fs::path& from, const fs::path& to);
// The extension is given without its dot, as in list_trash's call with "md".
std::vector<fs::path> files_with_ext(const fs::path& dir, std::string_view ext);
std::optional<Tombstone> read_tombstone(const fs::path& p);
Tombstone page_tombstone(const fs::path& trash_dir, const std::string& id);
std::string page_deleted_at(const fs::path& md, const Tombstone& t);
std::string expires_text(const std::string& deleted_at);
uint64_t size_of(const fs::path& p);

// One trashed attachment: its id, its decoded tombstone and the path of its file inside the assets
// folder.
struct AssetEntry {
    std::string id;
    Tombstone tomb;
    fs::path file;
};
std::optional<AssetEntry> asset_entry(const fs::path& assets_dir, const std::string& id);
std::vector<AssetEntry> asset_entries(const fs::path& assets_dir);
// The ids of trashed pages whose tombstone names notebook `group`; restore_pages moves these back
// after the notebook itself.
std::vector<std::string> group_members(const fs::path& trash_dir, const std::string& group);

}  // namespace qn::trash::detail
