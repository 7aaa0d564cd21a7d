// Link and attachment scans, and the graph layout file.
#include "notes/links.h"

#include <locale.h>
#include <unistd.h>

#include <string.h>

#include <cctype>
#include <cerrno>
#include <cwctype>

#include "util/atomic_file.h"
#include "util/json.h"

namespace qn::notes {

namespace {

// Decodes the UTF-8 character at s[i] into `cp` and answers its length (1 for an
// invalid byte, which then reads as itself).
size_t decode(std::string_view s, size_t i, uint32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + len > s.size()) len = 1;
    if (len == 1) {
        cp = c;
        return 1;
    }
    cp = c & (0xff >> (len + 1));
    for (size_t k = 1; k < len; ++k) {
        unsigned char n = static_cast<unsigned char>(s[i + k]);
        if ((n & 0xc0) != 0x80) {
            cp = c;
            return 1;
        }
        cp = (cp << 6) | (n & 0x3f);
    }
    return len;
}

bool is_unicode_space(uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0d) || cp == 0x20 || cp == 0x85 || cp == 0xa0 ||
           cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 || cp == 0x2029 ||
           cp == 0x202f || cp == 0x205f || cp == 0x3000;
}

// Letters and digits of any script, from the C.UTF-8 character classes.
bool is_unicode_alnum(uint32_t cp) {
    if (cp < 0x80) return std::isalnum(static_cast<int>(cp)) != 0;
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!utf8) return true;  // without classes, any other letter counts as part of an id
    return iswalnum_l(static_cast<wint_t>(cp), utf8) != 0;
}

// Position of `needle` in `hay` at or after `from` (glibc's two-way search, which stays
// fast when the needle's first character is common), or npos.
size_t find_text(std::string_view hay, std::string_view needle, size_t from) {
    if (from > hay.size()) return std::string_view::npos;
    const void* hit = memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
    if (!hit) return std::string_view::npos;
    return static_cast<size_t>(static_cast<const char*>(hit) - hay.data());
}

void push_unique(std::vector<std::string>& list, std::string item) {
    for (const auto& existing : list) {
        if (existing == item) return;
    }
    list.push_back(std::move(item));
}

}  // namespace

std::vector<std::string> extract_links(std::string_view body, std::string_view own_id) {
    std::vector<std::string> out;
    size_t pos = 0;
    while ((pos = find_text(body, kLinkScheme, pos)) != std::string_view::npos) {
        size_t start = pos + kLinkScheme.size();
        size_t end = start;
        while (end < body.size()) {
            uint32_t cp;
            size_t len = decode(body, end, cp);
            if (is_unicode_space(cp) || cp == '"' || cp == '\'' || cp == ')' || cp == '<' ||
                cp == '>' || cp == ']') {
                break;
            }
            end += len;
        }
        if (end > start) push_unique(out, std::string(body.substr(start, end - start)));
        pos = start;
    }
    std::erase(out, std::string(own_id));
    return out;
}

std::vector<std::string> extract_attachments(std::string_view body) {
    // One pass over the text finds both forms ("](assets/…" and "src=\"assets/…"); the
    // Markdown images are listed first, then the HTML sources not already found.
    constexpr std::string_view kAssets = "assets/";
    std::vector<std::string> markdown, html;
    size_t pos = 0;
    while ((pos = find_text(body, kAssets, pos)) != std::string_view::npos) {
        const bool image = pos >= 2 && body.compare(pos - 2, 2, "](") == 0;
        const bool source = !image && pos >= 5 && body.compare(pos - 5, 5, "src=\"") == 0;
        if (image || source) {
            size_t end = pos;
            while (end < body.size()) {
                uint32_t cp;
                size_t len = decode(body, end, cp);
                if (is_unicode_space(cp) || cp == '"' || cp == ')') break;
                end += len;
            }
            if (end - pos >= 8) push_unique(image ? markdown : html, std::string(body.substr(pos, end - pos)));
        }
        pos += kAssets.size();
    }
    for (auto& path : html) push_unique(markdown, std::move(path));
    return markdown;
}

bool links_to(std::string_view body, std::string_view id) {
    if (id.empty()) return false;
    std::string needle = std::string(kLinkScheme) + std::string(id);
    size_t pos = 0;
    while ((pos = find_text(body, needle, pos)) != std::string_view::npos) {
        size_t after = pos + needle.size();
        if (after >= body.size()) return true;
        uint32_t cp;
        decode(body, after, cp);
        if (!is_unicode_alnum(cp) && cp != '-' && cp != '_') return true;
        pos += 1;
    }
    return false;
}

Result<std::string> load_graph_layout(const std::filesystem::path& file) {
    auto text = read_regular_file(file, RegularFileRules{uint64_t{64} << 20});
    if (!text) {
        std::error_code ec;
        auto st = std::filesystem::symlink_status(file, ec);
        if (st.type() == std::filesystem::file_type::not_found) return std::string();
        return text.error();
    }
    return std::move(*text);
}

Status save_graph_layout(const std::filesystem::path& file, std::string_view json) {
    if (json.empty()) {
        if (::unlink(file.c_str()) != 0 && errno != ENOENT) return Error::io(os_error_text(errno));
        return {};
    }
    if (json.size() > 16'777'216 || !Json::accept(json)) {
        return Error::validation("Invalid graph layout.");
    }
    return write_file_atomic(file, json);
}

}  // namespace qn::notes
