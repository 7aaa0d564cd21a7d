// The Recycle Bin. Deleted pages, notebooks and attachments are moved (renamed) into the
// trash folder inside the documents root with a small JSON record beside each (the
// tombstone: when it was deleted, the notebook it went with, where an attachment came
// from). Items are listed, previewed, restored to their place, deleted forever, or swept
// 30 days after deletion. The trash keeps no state in memory; every call reads the
// folders afresh, and every tombstone is written atomically before its item moves.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "util/error.h"
#include "util/json.h"

namespace qn::trash {

inline constexpr const char* kAssetPrefix = "asset-";
inline constexpr int64_t kRetentionSeconds = 2'592'000;  // 30 days

struct Tombstone {
    std::string deleted_at;
    std::string group;     // the notebook a page went with
    std::string original;  // an asset's relative path before deletion
    std::string file;      // an asset's file name inside trash/assets
};
std::string encode_tombstone(const Tombstone& t);
// Missing keys read as empty; unknown keys are ignored; a key given twice, or text that
// is not a JSON object of strings, gives nothing.
std::optional<Tombstone> decode_tombstone(std::string_view text);

struct TrashItem {
    std::string id, title, subject, kind, deleted_at, expires_at;
    uint64_t size = 0;
    uint64_t page_count = 0;
    std::string original, file;
};
Json to_json(const TrashItem& item);

struct TrashPreview {
    std::string title;
    std::string body;
    bool truncated = false;
};

// Not empty, no leading ".", no control characters, none of " * / : < > ? \ |.
bool valid_trash_id(std::string_view id);

// Parses an RFC 3339 date-time (any offset, optional fraction) after trimming; nothing
// when it does not parse.
std::optional<std::chrono::system_clock::time_point> parse_rfc3339(std::string_view text);

// An asset path as stored: "\" turned into "/", starting "assets/", without ":" and made
// of ordinary name components only; otherwise "Invalid file path.".
Result<std::string> normalize_asset_path(std::string_view rel);

// Moves one note file into the trash, writing its tombstone first. A path without a
// file name does nothing; a file that is already gone is no error.
Status trash_page(const std::filesystem::path& trash_dir, const std::filesystem::path& page,
                  const std::string& deleted_at, const std::string& group);

// Moves one attachment (relative path "assets/…") into trash/assets with a tombstone.
// Nothing happens when no regular file is there.
Status trash_asset(const std::filesystem::path& notes_dir, const std::filesystem::path& trash_dir,
                   std::string_view rel, const std::string& deleted_at);

// The list the Recycle Bin view shows, newest first.
Result<std::vector<TrashItem>> list_trash(const std::filesystem::path& trash_dir);

// Title and the first 4000 characters of a trashed page's body.
Result<TrashPreview> preview_trash_item(const std::filesystem::path& trash_dir,
                                        const std::string& id);

// Moves an item back (a notebook with the pages that went with it); pages are indexed
// again. Holds the database lock for a page or notebook. Answers the number moved back.
Result<uint64_t> restore_trash_item(AppState& app, const std::string& id);

// Deletes an item forever (a notebook with its pages); answers the number deleted.
Result<uint64_t> delete_trash_item(const std::filesystem::path& trash_dir, const std::string& id);

// Deletes everything in the Recycle Bin; answers the number of items.
Result<uint64_t> empty_trash(const std::filesystem::path& trash_dir);

// Deletes items deleted strictly before now − 30 days; answers how many. Failures are
// ignored item by item. Runs at start-up, before any window exists.
uint64_t sweep_expired_trash(const std::filesystem::path& trash_dir,
                             std::chrono::system_clock::time_point now);

}  // namespace qn::trash
