// The fast reader of the frontmatter forms the writer produces, and the frontmatter reader
// that tries it first.
#include "notes/note.h"

#include <array>
#include <charconv>
#include <unordered_set>
#include <utility>

#include "notes/note_scalars.h"

namespace qn::notes {

// Most files were written by write_frontmatter (note_writer.cpp), one `key: value` per
// line with the scalar forms it produces. Those are read directly, and so are unquoted ids
// and dates as other programs write them; a line in any other form
// (comments, flow collections, block scalars, unknown or repeated keys…) hands the whole
// text to the YAML reader, so both paths always agree.
namespace {

using detail::needs_escapes;
using detail::plain_is_safe;

bool unquote_single(std::string_view v, std::string& out) {
    // v starts and ends with a quote; a quote inside comes doubled.
    out.clear();
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        if (v[i] == '\'') {
            if (i + 2 < v.size() && v[i + 1] == '\'') {
                out += '\'';
                ++i;
                continue;
            }
            return false;
        }
        out += v[i];
    }
    return !needs_escapes(out);
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void append_code_point(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool unquote_double(std::string_view v, std::string& out) {
    out.clear();
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        char c = v[i];
        if (c == '"') return false;
        if (static_cast<unsigned char>(c) < 0x20) return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 2 >= v.size()) return false;
        char e = v[++i];
        switch (e) {
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '0':
                out += '\0';
                break;
            case 'L':
                append_code_point(out, 0x2028);
                break;
            case 'P':
                append_code_point(out, 0x2029);
                break;
            case 'x':
            case 'u': {
                size_t n = e == 'x' ? 2 : 4;
                if (i + n + 1 >= v.size()) return false;
                uint32_t cp = 0;
                for (size_t k = 1; k <= n; ++k) {
                    int h = hex_value(v[i + k]);
                    if (h < 0) return false;
                    cp = cp * 16 + static_cast<uint32_t>(h);
                }
                if (cp >= 0xD800 && cp <= 0xDFFF) return false;
                append_code_point(out, cp);
                i += n;
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

// A plain scalar that YAML reads as exactly its own text, beyond the writer's plain form:
// files written by other programs or by hand commonly leave ids and dates unquoted
// (`id: 0a1b…`, `createdAt: 2026-01-04T11:12:00Z`). It starts with a letter or digit, holds
// only letters, digits, the writer's safe marks and ':' not followed by a space, and ends in
// neither ':' nor a space. Text fields take any scalar's text, so `012` or `12:30` stay as
// written; the words taken for null or booleans have no digit first and no ':', and those
// are left to plain_is_safe.
bool plain_reads_as_itself(std::string_view v) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (v.empty() || v.back() == ':' || v.back() == ' ') return false;
    if (!digit(v.front()) && (!alpha(v.front()) || v.find(':') == std::string_view::npos)) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == ':') {
            if (v[i + 1] == ' ') return false;  // not the last character, checked above
            continue;
        }
        bool ok = alpha(c) || digit(c) || c == ' ' || c == '_' || c == '-' || c == '.' || c == ',' ||
                  c == '/' || c == '(' || c == ')' || c == '+';
        if (!ok) return false;
    }
    return true;
}

// A text scalar in one of the writer's forms, or a plain scalar read as itself.
bool fast_text(std::string_view v, std::string& out) {
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') return unquote_single(v, out);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return unquote_double(v, out);
    if (!plain_is_safe(v) && !plain_reads_as_itself(v)) return false;
    out.assign(v);
    return true;
}

bool fast_bool(std::string_view v, bool& out) {
    if (v == "true")
        out = true;
    else if (v == "false")
        out = false;
    else
        return false;
    return true;
}

bool fast_digits(std::string_view v, uint64_t& out) {
    if (v.empty() || (v.size() > 1 && v[0] == '0')) return false;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
    }
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && p == v.data() + v.size();
}

bool fast_i64(std::string_view v, int64_t& out) {
    bool negative = !v.empty() && v[0] == '-';
    uint64_t m;
    // The most negative value has no positive counterpart: its magnitude is one more.
    const uint64_t limit = static_cast<uint64_t>(INT64_MAX) + (negative ? 1 : 0);
    if (!fast_digits(negative ? v.substr(1) : v, m) || m > limit) return false;
    out = negative ? static_cast<int64_t>(0 - m) : static_cast<int64_t>(m);
    return true;
}

}  // namespace

std::optional<Frontmatter> detail::parse_frontmatter_fast(std::string_view yaml) {
    if (yaml.find('\0') != std::string_view::npos || !is_valid_utf8(yaml)) return std::nullopt;
    Frontmatter fm;
    uint32_t seen = 0;
    bool in_tags = false;  // reading the items of a block sequence under `tags:`
    bool tags_open = false;
    size_t pos = 0;
    while (pos < yaml.size()) {
        size_t nl = yaml.find('\n', pos);
        if (nl == std::string_view::npos) nl = yaml.size();
        std::string_view line = yaml.substr(pos, nl - pos);
        pos = nl + 1;
        if (line.size() >= 4 && line.substr(0, 4) == "  - ") {
            if (!in_tags) return std::nullopt;
            std::string tag;
            if (!fast_text(line.substr(4), tag)) return std::nullopt;
            fm.tags.push_back(std::move(tag));
            tags_open = false;
            continue;
        }
        if (tags_open) return std::nullopt;  // `tags:` without items reads as null
        in_tags = false;
        if (line == "tags:") {
            if (seen & (1u << 3)) return std::nullopt;
            seen |= 1u << 3;
            in_tags = tags_open = true;
            continue;
        }
        size_t colon = line.find(": ");
        if (colon == std::string_view::npos) return std::nullopt;
        std::string_view key = line.substr(0, colon);
        std::string_view value = line.substr(colon + 2);
        static const std::array<std::string_view, 18> keys = {
            "id",       "title",   "subject",  "tags",     "kind",      "folder",
            "language", "font",    "favorite", "pinned",   "position",  "wrap",
            "preview",  "sidebar", "cursor",   "lastPage", "createdAt", "updatedAt"};
        size_t k = 0;
        while (k < keys.size() && keys[k] != key) ++k;
        if (k == keys.size() || (seen & (1u << k))) return std::nullopt;
        seen |= 1u << k;
        bool ok = false;
        switch (k) {
            case 0:
                ok = fast_text(value, fm.id);
                break;
            case 1:
                ok = fast_text(value, fm.title);
                break;
            case 2:
                ok = fast_text(value, fm.subject);
                break;
            case 3:
                ok = value == "[]";
                break;
            case 4:
                ok = fast_text(value, fm.kind);
                break;
            case 5:
                ok = fast_text(value, fm.folder);
                break;
            case 6:
                ok = fast_text(value, fm.language);
                break;
            case 7:
                ok = fast_text(value, fm.font);
                break;
            case 8:
                ok = fast_bool(value, fm.favorite);
                break;
            case 9:
                ok = fast_bool(value, fm.pinned);
                break;
            case 10:
                ok = fast_i64(value, fm.position);
                break;
            case 11:
                ok = fast_bool(value, fm.wrap);
                break;
            case 12:
                ok = fast_bool(value, fm.preview);
                break;
            case 13:
                ok = fast_text(value, fm.sidebar);
                break;
            case 14:
                ok = fast_digits(value, fm.cursor);
                break;
            case 15:
                ok = fast_text(value, fm.last_page);
                break;
            case 16:
                ok = fast_text(value, fm.created_at);
                break;
            case 17:
                ok = fast_text(value, fm.updated_at);
                break;
        }
        if (!ok) return std::nullopt;
    }
    if (tags_open) return std::nullopt;
    return fm;
}

Result<Frontmatter> parse_frontmatter(std::string_view yaml) {
    if (auto fast = detail::parse_frontmatter_fast(yaml)) return std::move(*fast);
    return detail::parse_frontmatter_yaml(yaml);
}

}  // namespace qn::notes
