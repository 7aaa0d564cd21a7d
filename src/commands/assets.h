// Attachments, signatures, backgrounds and storage usage. Attachment files live under
// notes/assets and are referred to by relative paths beginning "assets/"; background
// pictures live in backgrounds/ with one file per slot; storage usage walks every folder
// the application writes and sorts the bytes into six categories.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commands/registry.h"

namespace qn::assets {

// The sanitised parts of a stored file name: characters outside the kept set are
// dropped, the result is cut to its longest length, and an empty result is returned as
// empty (callers pick the fallback).
std::string sanitize_extension(std::string_view ext);   // letters/digits, lower case, ≤ 8
std::string sanitize_name(std::string_view name);       // letters/digits/_/-, ≤ 64
std::string sanitize_subdir(std::string_view subdir);   // letters/digits/_/-, ≤ 32

// The extensions list_assets shows (28), and the image and media splits of storage usage.
bool is_listed_media_extension(std::string_view lower_ext);
bool is_image_extension(std::string_view lower_ext);
bool is_media_extension(std::string_view lower_ext);

// Stores bytes under notes/assets (or a sanitised subfolder) and answers the relative
// path. An existing file of the same name is kept and its path answered. Any thread.
Result<std::string> store_asset(const std::filesystem::path& notes_dir,
                                const std::vector<uint8_t>& data, std::string_view ext,
                                const std::optional<std::string>& name,
                                const std::optional<std::string>& subdir);

// Media files of the folder, newest first. Any thread.
Result<std::vector<std::string>> list_assets(const std::filesystem::path& notes_dir,
                                             const std::optional<std::string>& subdir);

// Storage usage of every folder the application writes (see get_storage_usage).
struct Category {
    std::string id;
    uint64_t bytes = 0;
    uint64_t count = 0;
};
struct StorageUsage {
    uint64_t total = 0;
    std::string path;
    std::vector<Category> categories;  // pages, notebooks, images, media, trash, other
};
Json to_json(const StorageUsage& usage);

// ---- command arguments ----
struct SaveAssetArgs {
    std::vector<uint8_t> data;
    std::string ext;
    std::optional<std::string> name;
    std::optional<std::string> subdir;
    static SaveAssetArgs decode(const ArgReader& r) {
        return {r.bytes("data"), r.str("ext"), r.opt_str("name"), r.opt_str("subdir")};
    }
};
struct ListAssetsArgs {
    std::optional<std::string> subdir;
    static ListAssetsArgs decode(const ArgReader& r) { return {r.opt_str("subdir")}; }
};
struct DeleteAssetArgs {
    std::string rel;
    static DeleteAssetArgs decode(const ArgReader& r) { return {r.str("rel")}; }
};
struct DeleteSignatureArgs {
    std::string name;
    static DeleteSignatureArgs decode(const ArgReader& r) { return {r.str("name")}; }
};
struct SetBackgroundArgs {
    std::string slot;
    std::vector<uint8_t> data;
    std::string ext;
    static SetBackgroundArgs decode(const ArgReader& r) {
        return {r.str("slot"), r.bytes("data"), r.str("ext")};
    }
};
struct SlotArgs {
    std::string slot;
    static SlotArgs decode(const ArgReader& r) { return {r.str("slot")}; }
};

// ---- commands ----
Result<Json> save_asset(CommandContext& ctx, SaveAssetArgs args);
Result<Json> save_asset_raw(CommandContext& ctx);
Result<Json> get_assets_dir(CommandContext& ctx, NoArgs);
Result<Json> list_assets_command(CommandContext& ctx, ListAssetsArgs args);
Result<Json> delete_asset(CommandContext& ctx, DeleteAssetArgs args);
Result<Json> delete_signature(CommandContext& ctx, DeleteSignatureArgs args);
Result<Json> set_background(CommandContext& ctx, SetBackgroundArgs args);
Result<Json> get_backgrounds(CommandContext& ctx, NoArgs);
Result<Json> clear_background(CommandContext& ctx, SlotArgs args);
Result<Json> get_storage_usage(CommandContext& ctx, NoArgs);

// Reads the note rows under the database lock, then walks the folders. Any thread.
Result<StorageUsage> storage_usage(AppState& app);

// The storage walk itself, with the note rows' kinds already read. Any thread.
StorageUsage measure_storage(const DataPaths& paths,
                             const std::vector<std::array<std::string, 3>>& rows);

}  // namespace qn::assets
