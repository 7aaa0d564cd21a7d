// The Recycle Bin on disk: tombstones, moves in and out, listing, expiry.
#include "trash/trash.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <set>
#include <system_error>

#include "trash/trash_internal.h"
#include "util/atomic_file.h"
#include "util/ids.h"

namespace qn::trash {

namespace fs = std::filesystem;

namespace detail {

// Both overloads turn an errno value into an Io error with the OS text; the error_code form passes
// on its numeric value.
Error io_error(int err) { return Error::io(os_error_text(err)); }
Error io_error(const std::error_code& ec) { return Error::io(os_error_text(ec.value())); }

// This uses symlink_status, so a symlink, even one to a regular file, is not regular. A missing
// path or a status error gives false.
bool is_regular(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(p, ec));
}

// This also does not follow links: a dangling symlink counts as existing, while any status error
// counts as absent.
bool exists_no_follow(const fs::path& p) {
    std::error_code ec;
    auto st = fs::symlink_status(p, ec);
    return !ec && st.type() != fs::file_type::not_found;
}

// Removes a file; a missing file is no error.
Status remove_file(const fs::path& p) {
    // ENOENT counts as success, so deleting twice, or deleting a tombstone that was never written,
    // is no error.
    if (::unlink(p.c_str()) != 0 && errno != ENOENT) return io_error(errno);
    return {};
}

// Moves `from` to `to` without ever replacing something at `to`.
Status move_no_replace(const fs::path& from, const fs::path& to) {
    // RENAME_NOREPLACE makes the kernel refuse an existing target with EEXIST instead of
    // overwriting it. Any errno becomes an Io error.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        return io_error(errno);
    }
    return {};
}

// Regular files of a folder with the given extension (exact, lower case), in listing
// order. A folder that cannot be listed gives nothing.
std::vector<fs::path> files_with_ext(const fs::path& dir, std::string_view ext) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return out;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code e2;
        if (!fs::is_regular_file(it->symlink_status(e2))) continue;
        // extension() keeps the dot, so for ext "json" the name must end in ".json". The
        // comparison is case-sensitive, so ".JSON" is left out.
        std::string e = it->path().extension().string();
        if (e.size() == ext.size() + 1 && e.compare(1, std::string::npos, ext) == 0) {
            out.push_back(it->path());
        }
    }
    return out;
}

std::optional<Tombstone> read_tombstone(const fs::path& p) {
    // A file that read_regular_file rejects under the 16 << 20 (16,777,216) rule, or text that
    // does not decode, gives nullopt.
    auto text = read_regular_file(p, RegularFileRules{uint64_t{16} << 20});
    if (!text) return std::nullopt;
    return decode_tombstone(*text);
}

Tombstone page_tombstone(const fs::path& trash_dir, const std::string& id) {
    // A missing or unreadable tombstone yields an empty Tombstone, so the page still lists, with
    // no group and no deletedAt.
    return read_tombstone(trash_dir / (id + ".json")).value_or(Tombstone{});
}

std::string file_mtime_text(const fs::path& p) {
    struct stat st {};
    // stat follows symlinks, and only whole seconds are kept. A failed stat gives an empty string.
    if (::stat(p.c_str(), &st) != 0) return {};
    return format_timestamp(std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec));
}

// A page's deletedAt: its tombstone's, or the file's modification time when empty.
std::string page_deleted_at(const fs::path& md, const Tombstone& t) {
    if (!t.deleted_at.empty()) return t.deleted_at;
    return file_mtime_text(md);
}

std::string expires_text(const std::string& deleted_at) {
    // An unparsable deletedAt gives an empty expiry rather than an error.
    auto t = parse_rfc3339(deleted_at);
    if (!t) return {};
    return format_timestamp(*t + std::chrono::seconds(kRetentionSeconds));
}

uint64_t size_of(const fs::path& p) {
    std::error_code ec;
    auto n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

// "a/b", "..", "." and the empty name are refused, so the name stays one component directly under
// trash/assets.
bool plain_file_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

std::optional<AssetEntry> asset_entry(const fs::path& assets_dir, const std::string& id) {
    auto t = read_tombstone(assets_dir / (id + ".json"));
    // The file name comes from disk; it must name a file inside trash/assets itself.
    if (!t || !plain_file_name(t->file)) return std::nullopt;
    fs::path file = assets_dir / t->file;
    // The tombstone and the regular file it names must both be present. A tombstone whose file is
    // gone is left out here but not deleted.
    if (!is_regular(file)) return std::nullopt;
    return AssetEntry{id, std::move(*t), file};
}

std::vector<AssetEntry> asset_entries(const fs::path& assets_dir) {
    std::vector<AssetEntry> out;
    for (const auto& json : files_with_ext(assets_dir, "json")) {
        if (auto e = asset_entry(assets_dir, json.stem().string())) out.push_back(std::move(*e));
    }
    return out;
}

// The trashed pages whose tombstone names `group`, in listing order.
std::vector<std::string> group_members(const fs::path& trash_dir, const std::string& group) {
    std::vector<std::string> out;
    for (const auto& md : files_with_ext(trash_dir, "md")) {
        std::string id = md.stem().string();
        if (id == group) continue;
        if (page_tombstone(trash_dir, id).group == group) out.push_back(id);
    }
    return out;
}

// This counts days from the Unix epoch using years that begin in March, and the epoch day returns
// 0. After 'y -= m <= 2', January and February count as months of the previous year, so the leap
// day falls at a year's end. For example, month 1 gives doy (153*10+2)/5 = 306, and month 3 gives
// 0.
int days_from_civil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int>(doe) - 719468;
}

std::string trim_ascii(std::string_view s) {
    size_t b = 0, e = s.size();
    auto sp = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (b < e && sp(s[b])) ++b;
    while (e > b && sp(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace detail

using namespace detail;

std::string encode_tombstone(const Tombstone& t) {
    // All four keys are always written, empty strings included.
    Json j{{"deletedAt", t.deleted_at}, {"group", t.group}, {"original", t.original},
           {"file", t.file}};
    return to_json_text(j);
}

std::optional<Tombstone> decode_tombstone(std::string_view text) {
    auto parsed = parse_json_strict(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    Tombstone t;
    // A missing key leaves its field empty, and unknown keys are ignored. A key with a non-string
    // value rejects the whole tombstone, so {"group":5} gives nullopt.
    auto field = [&](const char* key, std::string& out) {
        auto it = parsed->find(key);
        if (it == parsed->end()) return true;
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    if (!field("deletedAt", t.deleted_at) || !field("group", t.group) ||
        !field("original", t.original) || !field("file", t.file)) {
        return std::nullopt;
    }
    return t;
}

Json to_json(const TrashItem& i) {
    return Json{{"id", i.id},           {"title", i.title},         {"subject", i.subject},
                {"kind", i.kind},       {"deletedAt", i.deleted_at}, {"expiresAt", i.expires_at},
                {"size", i.size},       {"pageCount", i.page_count}, {"original", i.original},
                {"file", i.file}};
}

bool valid_trash_id(std::string_view id) {
    if (id.empty() || id.front() == '.') return false;
    size_t i = 0;
    while (i < id.size()) {
        unsigned char c = static_cast<unsigned char>(id[i]);
        if (c < 0x20 || c == 0x7f) return false;
        if (c == '"' || c == '*' || c == '/' || c == ':' || c == '<' || c == '>' || c == '?' ||
            c == '\\' || c == '|') {
            return false;
        }
        // U+0080–U+009F are C2 80 – C2 9F in UTF-8.
        if (c == 0xc2 && i + 1 < id.size()) {
            unsigned char n = static_cast<unsigned char>(id[i + 1]);
            if (n >= 0x80 && n <= 0x9f) return false;
        }
        ++i;
    }
    return true;
}

std::optional<std::chrono::system_clock::time_point> parse_rfc3339(std::string_view text) {
    std::string s = trim_ascii(text);
    auto digits = [&](size_t pos, size_t n, int& out) {
        if (pos + n > s.size()) return false;
        out = 0;
        for (size_t i = 0; i < n; ++i) {
            char c = s[pos + i];
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
        }
        return true;
    };
    int Y, M, D, h, m, sec;
    // The shortest form, YYYY-MM-DDThh:mm:ssZ, is 20 characters, and the size test runs before
    // s[4] is read, so the fixed indexes are in range. The separator may be 'T', 't' or a space.
    if (!digits(0, 4, Y) || s.size() < 20 || s[4] != '-' || !digits(5, 2, M) || s[7] != '-' ||
        !digits(8, 2, D) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !digits(11, 2, h) ||
        s[13] != ':' || !digits(14, 2, m) || s[16] != ':' || !digits(17, 2, sec)) {
        return std::nullopt;
    }
    static const int mdays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0;
    // February allows day 29 only in leap years. Seconds may be 60, which the arithmetic below
    // folds into the next minute.
    if (M < 1 || M > 12 || D < 1 || D > mdays[M - 1] || (M == 2 && D == 29 && !leap) || h > 23 ||
        m > 59 || sec > 60) {
        return std::nullopt;
    }
    size_t pos = 19;
    int64_t nanos = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        size_t start = pos;
        // Fraction digits fill nanoseconds from the tenths down, so ".5" gives 500000000. After
        // the ninth digit scale is 0, so further digits are read but add nothing. A bare "." is
        // refused.
        int64_t scale = 100'000'000;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            nanos += (s[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start) return std::nullopt;
    }
    int64_t offset = 0;
    if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
        ++pos;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        int oh, om;
        // The offset must have the form ±hh:mm. "+05:30" gives 19800 seconds, which is subtracted
        // below to reach UTC, while "+0530" fails.
        if (!digits(pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' ||
            !digits(pos + 4, 2, om) || oh > 23 || om > 59) {
            return std::nullopt;
        }
        offset = (oh * 3600 + om * 60) * (s[pos] == '-' ? -1 : 1);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != s.size()) return std::nullopt;
    int64_t secs = int64_t(days_from_civil(Y, static_cast<unsigned>(M), static_cast<unsigned>(D))) *
                       86400 + h * 3600 + m * 60 + sec - offset;
    // The clock counts nanoseconds in 64 bits: about 292 years either side of 1970.
    constexpr int64_t kMaxSeconds = INT64_MAX / 1'000'000'000 - 1;
    if (secs > kMaxSeconds || secs < -kMaxSeconds) return std::nullopt;
    // The fraction is cast to the clock's own duration, which drops any part finer than its tick.
    return std::chrono::system_clock::time_point(std::chrono::seconds(secs)) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(
               std::chrono::nanoseconds(nanos));
}

Result<std::string> normalize_asset_path(std::string_view rel) {
    std::string p(rel);
    // Backslashes become '/' first. The path must then start with "assets/" and contain no ':'.
    std::replace(p.begin(), p.end(), '\\', '/');
    auto invalid = [] { return Error::validation("Invalid file path."); };
    if (p.rfind("assets/", 0) != 0 || p.find(':') != std::string::npos) return invalid();
    size_t start = 0;
    // The '<=' test lets a trailing '/' produce a final empty part, which is allowed. Any "." or
    // ".." part is refused, so "assets/../x" fails.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string_view part(p.data() + start, end - start);
        // Empty parts between separators are dropped as a path would drop them, except a
        // leading one (a root).
        if (part == "." || part == ".." || (part.empty() && start == 0)) return invalid();
        start = end + 1;
    }
    // Collapse repeated and trailing separators into the ordinary form.
    std::string out;
    // For example, "assets//img///a.png/" becomes "assets/img/a.png", while "assets/" collapses to
    // "assets" and is refused below.
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '/' && (out.empty() || out.back() == '/')) continue;
        out += p[i];
    }
    while (!out.empty() && out.back() == '/') out.pop_back();
    if (out == "assets") return invalid();
    return out;
}

Status trash_page(const fs::path& trash_dir, const fs::path& page, const std::string& deleted_at,
                  const std::string& group) {
    // The id is the file name without its extension. A path with no file name or an empty stem is
    // a silent no-op.
    std::string id = page.stem().string();
    if (!page.has_filename() || id.empty()) return {};
    if (!valid_trash_id(id)) return Error::validation("Invalid Recycle Bin item.");
    std::error_code ec;
    fs::create_directories(trash_dir, ec);
    if (ec) return io_error(ec);
    fs::path tomb = trash_dir / (id + ".json");
    // The tombstone is written before the move and removed again if the rename fails. ENOENT,
    // meaning the page is already gone, counts as success.
    QN_CHECK(write_file_atomic(tomb, encode_tombstone({deleted_at, group, "", ""})));
    if (::rename(page.c_str(), (trash_dir / (id + ".md")).c_str()) != 0) {
        int err = errno;
        ::unlink(tomb.c_str());
        if (err == ENOENT) return {};
        return io_error(err);
    }
    return {};
}

Status trash_asset(const fs::path& notes_dir, const fs::path& trash_dir, std::string_view rel,
                   const std::string& deleted_at) {
    QN_TRY(std::string path, normalize_asset_path(rel));
    fs::path source = notes_dir / path;
    std::error_code ec;
    // is_regular_file follows symlinks here. A missing or non-regular source is a no-op.
    if (!fs::is_regular_file(source, ec)) return {};
    // Each trashed asset gets a fresh id from new_uuid_v4, so deleting the same path twice never
    // reuses a name.
    std::string id = kAssetPrefix + new_uuid_v4();
    std::string ext;
    // Only the ASCII letters and digits of the extension are kept: ".p-ng" gives "png", and a file
    // without an extension is stored under the bare id.
    for (char c : source.extension().string()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) ext += c;
    }
    std::string file = ext.empty() ? id : id + "." + ext;
    fs::path assets_dir = trash_dir / "assets";
    fs::create_directories(assets_dir, ec);
    if (ec) return io_error(ec);
    fs::path tomb = assets_dir / (id + ".json");
    // The tombstone records the normalized original path and the stored file name, and asset_entry
    // later checks that name.
    QN_CHECK(write_file_atomic(tomb, encode_tombstone({deleted_at, "", path, file})));
    if (::rename(source.c_str(), (assets_dir / file).c_str()) != 0) {
        int err = errno;
        ::unlink(tomb.c_str());
        if (err == ENOENT) return {};
        return io_error(err);
    }
    return {};
}

Result<uint64_t> delete_trash_item(const fs::path& trash_dir, const std::string& id) {
    if (!valid_trash_id(id)) return Error::validation("Invalid Recycle Bin item.");
    // An asset's file is removed only when asset_entry accepts it, and then counts as 1. The
    // tombstone is removed either way.
    if (id.rfind(kAssetPrefix, 0) == 0) {
        fs::path assets_dir = trash_dir / "assets";
        uint64_t count = 0;
        if (auto entry = asset_entry(assets_dir, id)) {
            QN_CHECK(remove_file(entry->file));
            count = 1;
        }
        QN_CHECK(remove_file(assets_dir / (id + ".json")));
        return count;
    }
    // A page id removes that page and every page whose tombstone names it as its group. Only pages
    // whose .md existed are counted. The first failing removal returns its error, leaving later
    // items in place.
    std::vector<std::string> ids{id};
    for (auto& member : group_members(trash_dir, id)) ids.push_back(std::move(member));
    uint64_t count = 0;
    for (const auto& each : ids) {
        fs::path md = trash_dir / (each + ".md");
        bool existed = is_regular(md);
        QN_CHECK(remove_file(md));
        QN_CHECK(remove_file(trash_dir / (each + ".json")));
        if (existed) ++count;
    }
    return count;
}

Result<uint64_t> empty_trash(const fs::path& trash_dir) {
    uint64_t count = 0;
    // Files are collected before any is removed, so deletion does not disturb the directory
    // iteration. A folder that cannot be opened counts as empty.
    auto sweep_folder = [&](const fs::path& dir, bool assets) -> Status {
        std::error_code ec;
        fs::directory_iterator it(dir, ec);
        if (ec) return {};
        std::vector<fs::path> files;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            std::error_code e2;
            if (fs::is_regular_file(it->symlink_status(e2))) files.push_back(it->path());
        }
        for (const auto& f : files) {
            std::string ext = f.extension().string();
            // In trash/assets every regular file is removed and each .json counts as one asset. In
            // trash only .json and .md files are removed, and each .md counts as one page. Folders
            // are never removed.
            if (!assets && ext != ".json" && ext != ".md") continue;
            QN_CHECK(remove_file(f));
            if ((assets && ext == ".json") || (!assets && ext == ".md")) ++count;
        }
        return {};
    };
    // Assets are swept before pages, and the first error stops the sweep.
    QN_CHECK(sweep_folder(trash_dir / "assets", true));
    QN_CHECK(sweep_folder(trash_dir, false));
    return count;
}

uint64_t sweep_expired_trash(const fs::path& trash_dir, std::chrono::system_clock::time_point now) {
    // Only items deleted strictly before now minus kRetentionSeconds are removed; an unparsable
    // date keeps the item.
    auto cutoff = now - std::chrono::seconds(kRetentionSeconds);
    uint64_t total = 0;
    for (const auto& md : files_with_ext(trash_dir, "md")) {
        if (!is_regular(md)) continue;  // already deleted with its notebook
        std::string id = md.stem().string();
        // A page falls back to its file's modification time when its tombstone has no deletedAt.
        // An asset, below, uses its tombstone alone.
        auto when = parse_rfc3339(page_deleted_at(md, page_tombstone(trash_dir, id)));
        if (!when || !(*when < cutoff)) continue;
        // Errors from delete_trash_item are dropped and the sweep goes on. The total counts the
        // pages and asset files removed, group members included.
        if (auto n = delete_trash_item(trash_dir, id)) total += *n;
    }
    for (const auto& a : asset_entries(trash_dir / "assets")) {
        auto when = parse_rfc3339(a.tomb.deleted_at);
        if (!when || !(*when < cutoff)) continue;
        if (auto n = delete_trash_item(trash_dir, a.id)) total += *n;
    }
    return total;
}

}  // namespace qn::trash
