// Attachments, signatures, backgrounds and storage usage.
#include "commands/assets.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <set>
#include <system_error>
#include <unordered_map>

#include "lib/locations.h"
#include "trash/trash.h"
#include "util/atomic_file.h"
#include "util/ids.h"

namespace qn::assets {

namespace fs = std::filesystem;

namespace {

// ASCII letters and digits only, whatever the locale.
bool is_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Characters that are not allowed are dropped and do not count toward `longest`. Copying stops
// once `longest` characters are kept. For example keep("a b/c", 8, false) gives "abc".
std::string keep(std::string_view in, size_t longest, bool allow_name_marks) {
    std::string out;
    for (char c : in) {
        if (out.size() >= longest) break;
        if (is_alnum(c) || (allow_name_marks && (c == '_' || c == '-'))) out += c;
    }
    return out;
}

std::string lower(std::string s) {
    for (auto& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// The extension of a file name as the file kinds use it: lower-cased, empty when none.
std::string lower_ext(const fs::path& p) {
    // extension() includes the leading dot, so it is stripped before lower-casing.
    std::string e = p.extension().string();
    if (!e.empty() && e.front() == '.') e.erase(0, 1);
    return lower(e);
}

// The lower-cased extension of a file name, as fs::path::extension finds it (a leading
// dot alone is no extension).
std::string name_ext(std::string_view name) {
    // "a.tar.gz" gives "gz". ".hidden" and "note." both give an empty extension.
    if (name == "." || name == "..") return {};
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return lower(std::string(name.substr(dot + 1)));
}

Error io_error(const std::error_code& ec) { return Error::io(os_error_text(ec.value())); }

// A folder that already exists is not an error.
Status create_dirs(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return io_error(ec);
    return {};
}

// The assets folder, or a sanitised subfolder of it, with its path relative to the notes
// folder ("assets/" or "assets/sub/").
struct AssetFolder {
    fs::path path;
    std::string rel;
};

// A subfolder that sanitises to nothing (such as "../..", whose dots and slashes are dropped)
// falls back to the assets folder itself.
AssetFolder asset_folder(const fs::path& notes_dir, const std::optional<std::string>& subdir) {
    std::string sub = subdir ? sanitize_subdir(*subdir) : std::string();
    AssetFolder f{notes_dir / "assets", "assets/"};
    if (!sub.empty()) {
        f.path /= sub;
        f.rel += sub + "/";
    }
    return f;
}

// "gif" is not in this list: it is counted as media, both for listing and for storage usage.
constexpr std::array<std::string_view, 8> kImageExts = {"png", "jpg", "jpeg", "webp",
                                                        "bmp", "svg", "avif", "ico"};
constexpr std::array<std::string_view, 20> kMediaExts = {
    "gif", "mp4", "webm", "mov", "m4v", "mkv", "avi", "ogv",  "av1", "mpg",
    "mpeg", "wmv", "mp3", "wav", "ogg", "m4a", "flac", "aac", "opus", "wma"};

}  // namespace

// Extensions are filtered first and then lower-cased. ".PNG" gives "png". At most 8 characters are
// kept.
std::string sanitize_extension(std::string_view ext) { return lower(keep(ext, 8, false)); }
std::string sanitize_name(std::string_view name) { return keep(name, 64, true); }
std::string sanitize_subdir(std::string_view subdir) { return keep(subdir, 32, true); }

bool is_image_extension(std::string_view e) {
    return std::find(kImageExts.begin(), kImageExts.end(), e) != kImageExts.end();
}
bool is_media_extension(std::string_view e) {
    return std::find(kMediaExts.begin(), kMediaExts.end(), e) != kMediaExts.end();
}
bool is_listed_media_extension(std::string_view e) {
    return is_image_extension(e) || is_media_extension(e);
}

// The returned path is relative to the notes folder, e.g. "assets/sub/<uuid>.png" when no name and
// no extension survive sanitising.
Result<std::string> store_asset(const fs::path& notes_dir, const std::vector<uint8_t>& data,
                                std::string_view ext, const std::optional<std::string>& name,
                                const std::optional<std::string>& subdir) {
    AssetFolder folder = asset_folder(notes_dir, subdir);
    QN_CHECK(create_dirs(folder.path));
    std::string e = sanitize_extension(ext);
    if (e.empty()) e = "png";
    std::string n = name ? sanitize_name(*name) : std::string();
    if (n.empty()) n = new_uuid_v4();
    std::string file = n + "." + e;
    // Created exclusively: an explicit name never overwrites another file.
    QN_CHECK(write_new_file(folder.path / file,
                            std::string_view(reinterpret_cast<const char*>(data.data()), data.size())));
    return folder.rel + file;
}

// A missing folder lists as empty. Only regular files count (a symbolic link is not followed), and
// only those with an image or media extension. Entries whose time can't be read are skipped.
Result<std::vector<std::string>> list_assets(const fs::path& notes_dir,
                                             const std::optional<std::string>& subdir) {
    AssetFolder folder = asset_folder(notes_dir, subdir);
    std::error_code ec;
    fs::directory_iterator it(folder.path, ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory) return std::vector<std::string>{};
        return io_error(ec);
    }
    struct Entry {
        fs::file_time_type mtime;
        std::string name;
    };
    std::vector<Entry> found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code e2;
        if (!fs::is_regular_file(it->symlink_status(e2))) continue;
        if (!is_listed_media_extension(lower_ext(it->path()))) continue;
        auto mtime = it->last_write_time(e2);
        if (e2) continue;
        found.push_back({mtime, it->path().filename().string()});
    }
    // An error while stepping through the folder fails the whole listing, and nothing found so far
    // is returned.
    if (ec) return io_error(ec);
    // The newest file comes first. A stable sort keeps directory order among files with equal
    // times.
    std::stable_sort(found.begin(), found.end(),
                     [](const Entry& a, const Entry& b) { return a.mtime > b.mtime; });
    std::vector<std::string> out;
    out.reserve(found.size());
    for (auto& e : found) out.push_back(folder.rel + e.name);
    return out;
}

Result<Json> save_asset(CommandContext& ctx, SaveAssetArgs args) {
    QN_TRY(std::string rel,
           store_asset(ctx.app.paths.notes(), args.data, args.ext, args.name, args.subdir));
    return Json(rel);
}

// The raw form carries no name or subfolder, so the file gets a fresh UUID name in the assets
// folder itself.
Result<Json> save_asset_raw(CommandContext& ctx) {
    QN_TRY(RawAsset raw, decode_raw_asset(ctx.request));
    QN_TRY(std::string rel,
           store_asset(ctx.app.paths.notes(), raw.bytes, raw.ext, std::nullopt, std::nullopt));
    return Json(rel);
}

Result<Json> get_assets_dir(CommandContext& ctx, NoArgs) {
    return Json(ctx.app.paths.assets().string());
}

Result<Json> list_assets_command(CommandContext& ctx, ListAssetsArgs args) {
    QN_TRY(auto list, list_assets(ctx.app.paths.notes(), args.subdir));
    return Json(list);
}

// The asset is moved to the trash, stamped with the current time, rather than deleted.
Result<Json> delete_asset(CommandContext& ctx, DeleteAssetArgs args) {
    QN_CHECK(trash::trash_asset(ctx.app.paths.notes(), ctx.app.paths.trash(), args.rel,
                                now_timestamp()));
    return Json(nullptr);
}

// The name must be non-empty, contain no "..", and use only letters, digits, '.', '_' and '-'. A
// slash can never appear, so the path stays one entry under assets/signatures.
Result<Json> delete_signature(CommandContext& ctx, DeleteSignatureArgs args) {
    const std::string& n = args.name;
    bool valid = !n.empty() && n.find("..") == std::string::npos &&
                 std::all_of(n.begin(), n.end(), [](char c) {
                     return is_alnum(c) || c == '.' || c == '_' || c == '-';
                 });
    if (!valid) return Error::validation("invalid signature name");
    QN_CHECK(trash::trash_asset(ctx.app.paths.notes(), ctx.app.paths.trash(),
                                "assets/signatures/" + n, now_timestamp()));
    return Json(nullptr);
}

// ---- backgrounds ----

namespace {

// Only the two slots "home" and "editor" exist. Any other slot name is a validation error.
Status check_slot(const std::string& slot) {
    if (slot == "home" || slot == "editor") return {};
    return Error::validation("Unknown background slot '" + slot + "'.");
}

// Removes every entry of the backgrounds folder whose stem is the slot name, but `keep`.
Status remove_slot_files(const fs::path& folder, const std::string& slot,
                         const fs::path& keep = {}) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory) return {};
        return io_error(ec);
    }
    std::vector<fs::path> doomed;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (it->path().stem() == slot && it->path() != keep) doomed.push_back(it->path());
    }
    if (ec) return io_error(ec);
    for (const auto& p : doomed) {
        std::error_code e2;
        fs::remove(p, e2);
    }
    return {};
}

}  // namespace

// Slot "home" with extension "JPG" writes home.jpg, then removes every other home.* file. The
// absolute path of the new file is returned.
Result<Json> set_background(CommandContext& ctx, SetBackgroundArgs args) {
    QN_CHECK(check_slot(args.slot));
    fs::path folder = ctx.app.paths.backgrounds();
    QN_CHECK(create_dirs(folder));
    std::string ext = sanitize_extension(args.ext);
    if (ext.empty()) ext = "png";
    // The new picture is written before the old one goes: a failed write (a full disk)
    // leaves the slot as it was.
    fs::path file = folder / (args.slot + "." + ext);
    QN_CHECK(write_file_atomic(
        file, std::string_view(reinterpret_cast<const char*>(args.data.data()), args.data.size())));
    QN_CHECK(remove_slot_files(folder, args.slot, file));
    return Json(file.string());
}

// Each slot gets the first matching regular file in directory order, or null when none exists or
// the folder can't be read. Here status() follows symbolic links.
Result<Json> get_backgrounds(CommandContext& ctx, NoArgs) {
    Json out = Json::object();
    for (const char* slot : {"home", "editor"}) {
        Json value = nullptr;
        std::error_code ec;
        for (fs::directory_iterator it(ctx.app.paths.backgrounds(), ec);
             !ec && it != fs::directory_iterator(); it.increment(ec)) {
            std::error_code e2;
            if (it->path().stem() == slot && fs::is_regular_file(it->status(e2))) {
                value = it->path().string();
                break;
            }
        }
        out[slot] = value;
    }
    return out;
}

Result<Json> clear_background(CommandContext& ctx, SlotArgs args) {
    QN_CHECK(check_slot(args.slot));
    QN_CHECK(remove_slot_files(ctx.app.paths.backgrounds(), args.slot));
    return Json(nullptr);
}

// ---- storage usage ----

Json to_json(const StorageUsage& usage) {
    Json cats = Json::array();
    for (const auto& c : usage.categories) {
        cats.push_back(Json{{"id", c.id}, {"bytes", c.bytes}, {"count", c.count}});
    }
    return Json{{"total", usage.total}, {"path", usage.path}, {"categories", std::move(cats)}};
}

namespace {

// These values index Walker::cats, and kCatCount gives the array its size.
enum Cat { kPages, kNotebooks, kImages, kMedia, kTrash, kOther, kCatCount };

// The category order here is the order of the answer's list: pages, notebooks, images, media,
// trash, other.
struct Walker {
    std::array<Category, kCatCount> cats{Category{"pages"}, Category{"notebooks"},
                                         Category{"images"}, Category{"media"},
                                         Category{"trash"},  Category{"other"}};

    // Bytes are always added. The file count rises only when `counted` is set.
    void add(Cat c, uint64_t bytes, bool counted) {
        cats[c].bytes += bytes;
        if (counted) ++cats[c].count;
    }

    // Visits every regular file below `dir` (symbolic links skipped, unreadable folders
    // skipped silently) with the name of its folder, its own name and its size. Entries
    // are examined relative to their open folder, without resolving whole paths.
    template <class F>
    void walk(const fs::path& dir, F&& visit) {
        // The descriptor is owned by walk_fd from here on. An unopenable folder adds nothing.
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        walk_fd(fd, dir.filename().string(), visit);
    }

    template <class F>
    void walk_fd(int fd, const std::string& dir_name, F& visit) {
        // If fdopendir fails, the descriptor is still open and must be closed here. Once it
        // succeeds, closedir closes it.
        DIR* d = ::fdopendir(fd);
        if (!d) {
            ::close(fd);
            return;
        }
        while (dirent* e = ::readdir(d)) {
            std::string_view name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                // O_NOFOLLOW refuses the entry if it has become a symbolic link since the fstatat
                // check.
                int sub = ::openat(fd, e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
                if (sub >= 0) walk_fd(sub, std::string(name), visit);
            } else if (S_ISREG(st.st_mode)) {
                // Only the immediate folder's name is passed, not a path. The trash visitor
                // depends on it.
                visit(dir_name, name, static_cast<uint64_t>(st.st_size));
            }
        }
        ::closedir(d);
    }

    // symlink_status means a link at this path is not counted, even one that points to a regular
    // file.
    void file_if_regular(const fs::path& p, Cat c) {
        std::error_code ec;
        fs::file_status st = fs::symlink_status(p, ec);
        if (ec || !fs::is_regular_file(st)) return;
        uint64_t size = fs::file_size(p, ec);
        if (ec) return;
        add(c, size, true);
    }
};

}  // namespace

// Each row is id, kind, folder. Notebook ids are gathered first, so the order of rows doesn't
// matter. Given ("nb","folder",…), ("p1",x,"nb") and ("p2",x,""), nb.md is a counted notebook,
// p1.md adds bytes to notebooks without a count, and p2.md counts as a page.
StorageUsage measure_storage(const DataPaths& paths,
                             const std::vector<std::array<std::string, 3>>& rows) {
    // rows: id, kind, folder
    std::set<std::string> notebooks;
    for (const auto& r : rows) {
        if (r[1] == "folder") notebooks.insert(r[0]);
    }
    enum Mark { kNotebook, kInNotebook };
    std::unordered_map<std::string, Mark> marks;
    for (const auto& r : rows) {
        // A folder row always sets kNotebook. emplace never overwrites, so a later row with the
        // same id can't downgrade it.
        if (r[1] == "folder") marks[r[0]] = kNotebook;
        else if (notebooks.count(r[2])) marks.emplace(r[0], kInNotebook);
    }

    Walker w;
    auto to_media = [&](const std::string&, std::string_view name, uint64_t size) {
        std::string e = name_ext(name);
        Cat c = is_image_extension(e) ? kImages : is_media_extension(e) ? kMedia : kOther;
        w.add(c, size, true);
    };
    auto to_other = [&](const std::string&, std::string_view, uint64_t size) {
        w.add(kOther, size, true);
    };
    // The top level of the notes folder: note files by their index marks, the assets
    // folder by file kind, anything else as other.
    int notes_fd = ::open(paths.notes().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (DIR* d = notes_fd >= 0 ? ::fdopendir(notes_fd) : nullptr) {
        while (dirent* e = ::readdir(d)) {
            std::string_view name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            if (::fstatat(notes_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                int sub = ::openat(notes_fd, e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
                if (sub < 0) continue;
                if (name == "assets") w.walk_fd(sub, "assets", to_media);
                else w.walk_fd(sub, std::string(name), to_other);
            } else if (S_ISREG(st.st_mode)) {
                uint64_t size = static_cast<uint64_t>(st.st_size);
                if (name_ext(name) != "md") {
                    w.add(kOther, size, true);
                    continue;
                }
                // name_ext returned "md", so a dot exists past position 0. The stem before it is
                // the note id looked up in the marks.
                size_t dot = name.rfind('.');
                auto m = marks.find(std::string(name.substr(0, dot)));
                if (m == marks.end()) w.add(kPages, size, true);
                else w.add(kNotebooks, size, m->second == kNotebook);
            }
        }
        ::closedir(d);
    } else if (notes_fd >= 0) {
        ::close(notes_fd);
    }
    // Inside any folder named "assets", every file except .json is a counted item. Elsewhere only
    // .md files count. Everything adds bytes.
    w.walk(paths.trash(), [&](const std::string& folder, std::string_view name, uint64_t size) {
        std::string e = name_ext(name);
        bool item = folder == "assets" ? e != "json" : e == "md";
        w.add(kTrash, size, item);
    });
    w.walk(paths.backgrounds(),
           [&](const std::string&, std::string_view, uint64_t size) { w.add(kOther, size, true); });
    w.file_if_regular(paths.settings_file(), kOther);
    w.file_if_regular(paths.documents_root / "graph-layout.json", kOther);
    // The index database and its -wal and -shm companion files.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        w.file_if_regular(paths.app_data / (std::string("index.sqlite") + suffix), kOther);
    }

    // The total is the sum of the categories' bytes. Categories keep the Walker's fixed order.
    StorageUsage usage;
    usage.path = paths.documents_root.string();
    for (auto& c : w.cats) {
        usage.total += c.bytes;
        usage.categories.push_back(c);
    }
    return usage;
}

Result<StorageUsage> storage_usage(AppState& app) {
    std::vector<std::array<std::string, 3>> rows;
    // The database lock is held only for the query. The disk walk runs after it is released.
    QN_CHECK(app.db.with([&](Database& db) -> Status {
        QN_TRY(Statement st, db.prepare("SELECT id, kind, folder FROM notes"));
        while (true) {
            QN_TRY(bool row, st.step());
            if (!row) break;
            rows.push_back({st.text(0), st.text(1), st.text(2)});
        }
        return {};
    }));
    // An empty app data path fails the request even though the query has already run.
    if (app.paths.app_data.empty()) {
        return Error::other("Couldn't find the app data folder: no application data folder is known");
    }
    return measure_storage(app.paths, rows);
}

// The answer has the shape {total, path, categories:[{id, bytes, count}]}.
Result<Json> get_storage_usage(CommandContext& ctx, NoArgs) {
    QN_TRY(StorageUsage usage, storage_usage(ctx.app));
    return to_json(usage);
}

}  // namespace qn::assets
