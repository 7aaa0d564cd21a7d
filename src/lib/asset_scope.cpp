// The asset scope check.
#include "lib/asset_scope.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <system_error>

namespace qn {

namespace fs = std::filesystem;

namespace {

// `child` is strictly below `root` (component by component, so `assets2` is not inside
// `assets`). Both are canonical. Returns the relative part when it is.
std::optional<fs::path> relative_inside(const fs::path& child, const fs::path& root) {
    auto c = child.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++c) {
        if (r->empty()) continue;  // a trailing separator
        if (c == child.end() || *c != *r) return std::nullopt;
    }
    fs::path rest;
    for (; c != child.end(); ++c) rest /= *c;
    if (rest.empty()) return std::nullopt;
    return rest;
}

bool has_dot_name(const fs::path& rel) {
    for (const auto& part : rel) {
        std::string s = part.string();
        if (!s.empty() && s.front() == '.') return true;
    }
    return false;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hex_value(text[i + 1]);
            int lo = hex_value(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            char decoded = static_cast<char>(hi * 16 + lo);
            if (decoded == '\0') return std::nullopt;
            out += decoded;
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

AssetScope::AssetScope(std::vector<fs::path> roots) : roots_(std::move(roots)) {}

AssetScope AssetScope::for_paths(const DataPaths& paths) {
    return AssetScope({paths.documents_root / "notes" / "assets",
                       paths.documents_root / "trash" / "assets",
                       paths.documents_root / "backgrounds", paths.app_data / "notes" / "assets",
                       paths.app_data / "backgrounds"});
}

AssetCheck AssetScope::check(std::string_view requested) const {
    AssetCheck refused{AssetVerdict::Forbidden, {}, nullptr};
    if (requested.empty() || requested.find('\0') != std::string_view::npos) return refused;
    fs::path path{std::string(requested)};
    if (!path.is_absolute()) return refused;
    for (const auto& part : path) {
        if (part == "." || part == "..") return refused;
    }

    // First where the path leads now, with every existing symlink resolved (the missing
    // tail stays): nothing outside the scope is even opened.
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec || !inside_scope(resolved, &path)) return refused;

    // Then the file as opened, which is what is sent: its kind and where it really is.
    auto file = std::make_shared<OpenFile>(
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file->fd() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {AssetVerdict::NotFound, {}, nullptr};
        return refused;
    }
    struct stat st {};
    if (::fstat(file->fd(), &st) != 0 || !S_ISREG(st.st_mode)) return refused;
    auto real = file->real_path();
    if (!real || !inside_scope(fs::path(*real), nullptr)) return refused;
    return {AssetVerdict::Allowed, fs::path(*real), std::move(file)};
}

bool AssetScope::inside_scope(const fs::path& resolved, const fs::path* requested) const {
    std::error_code ec;
    for (const auto& root : roots_) {
        fs::path canon_root = fs::canonical(root, ec);
        if (ec) continue;  // a folder that does not exist holds nothing
        auto rel = relative_inside(resolved, canon_root);
        if (!rel) continue;
        // The requested spelling must not reach in through a hidden name either.
        std::optional<fs::path> requested_rel;
        if (requested) requested_rel = relative_inside(*requested, root);
        return !has_dot_name(*rel) && !(requested_rel && has_dot_name(*requested_rel));
    }
    return false;
}

}  // namespace qn
