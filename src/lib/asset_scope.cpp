// The asset scope check.
#include "lib/asset_scope.h"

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
    AssetCheck refused{AssetVerdict::Forbidden, {}};
    if (requested.empty() || requested.find('\0') != std::string_view::npos) return refused;
    fs::path path{std::string(requested)};
    if (!path.is_absolute()) return refused;
    for (const auto& part : path) {
        if (part == "." || part == "..") return refused;
    }

    std::error_code ec;
    // Where the path leads with every existing symlink resolved; the missing tail stays.
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec) return refused;

    for (const auto& root : roots_) {
        fs::path canon_root = fs::canonical(root, ec);
        if (ec) continue;  // a folder that does not exist holds nothing
        auto rel = relative_inside(resolved, canon_root);
        if (!rel) continue;
        // The requested spelling must not reach in through a hidden name either.
        auto requested_rel = relative_inside(path, root);
        if (has_dot_name(*rel) || (requested_rel && has_dot_name(*requested_rel))) return refused;
        fs::file_status st = fs::status(resolved, ec);
        if (ec || !fs::exists(st)) return {AssetVerdict::NotFound, {}};
        if (!fs::is_regular_file(st)) return refused;
        return {AssetVerdict::Allowed, resolved};
    }
    return refused;
}

}  // namespace qn
