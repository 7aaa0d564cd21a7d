// Writing note files: the frontmatter with a small writer of our own that quotes every
// text a YAML reader could read back as something else, and the whole file around it.
#include "notes/note.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "notes/note_scalars.h"

namespace qn::notes {

namespace detail {

// Decides whether a text can go unquoted. An empty text fails and is written quoted. For example,
// "Linear Algebra" passes; "3 notes" fails because it starts with a digit; "Yes" fails as a
// reserved word.
bool plain_is_safe(std::string_view s) {
    if (s.empty()) return false;
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // A leading non-letter could start YAML syntax, and a trailing space would be trimmed by a
    // reader, so the text would not come back the same.
    if (!alpha(s.front()) || s.back() == ' ') return false;
    for (char c : s) {
        bool ok = alpha(c) || (c >= '0' && c <= '9') || c == ' ' || c == '_' || c == '-' ||
                  c == '.' || c == ',' || c == '/' || c == '(' || c == ')' || c == '+';
        if (!ok) return false;
    }
    // Words that YAML 1.1 or 1.2 readers take for booleans or null.
    static const std::array<std::string_view, 9> reserved = {"y",   "n",    "yes",   "no",  "on",
                                                             "off", "true", "false", "null"};
    // The lower-cased copy makes "TRUE" and "Off" match too. ASCII tolower is enough, since the
    // loop above lets only ASCII through.
    std::string lower(s);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(reserved.begin(), reserved.end(), lower) == reserved.end();
}

// Code points that a single-quoted scalar cannot hold as they are (control characters,
// line and paragraph separators, the byte-order mark) or invalid UTF-8.
bool needs_escapes(std::string_view s) {
    // Invalid UTF-8 is sent down the double-quoted path, which first repairs the text with
    // utf8_lossy.
    if (!is_valid_utf8(s)) return true;
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9F)
            return true;  // U+0080..U+009F
        // Compares three-byte slices in byte order, so only the two separators fall inside the
        // range.
        if (c == 0xE2 && s.substr(i, 3) >= "\xE2\x80\xA8" && s.substr(i, 3) <= "\xE2\x80\xA9")
            return true;                                    // U+2028, U+2029
        if (s.substr(i, 3) == "\xEF\xBB\xBF") return true;  // U+FEFF
    }
    return false;
}

}  // namespace detail

namespace {

using detail::needs_escapes;
using detail::plain_is_safe;

// Escapes the repaired text. Quote, backslash, newline, tab, CR and NUL get named escapes. Other
// C0 bytes and DEL become \xHH, so byte 0x1B becomes \x1B.
std::string double_quoted(std::string_view raw) {
    std::string s = utf8_lossy(raw);
    std::string out = "\"";
    static const char* hex = "0123456789ABCDEF";
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case 0:
                out += "\\0";
                continue;
            default:
                break;
        }
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
            auto cp = static_cast<unsigned char>(s[i + 1]);
            out += "\\x";
            out += hex[cp >> 4];
            out += hex[cp & 0xF];
            // Skips the continuation byte consumed with the lead byte; the i += 2 steps below do
            // the same for three-byte sequences.
            ++i;
        } else if (s.substr(i, 3) == "\xE2\x80\xA8") {
            out += "\\L";
            i += 2;
        } else if (s.substr(i, 3) == "\xE2\x80\xA9") {
            out += "\\P";
            i += 2;
        } else if (s.substr(i, 3) == "\xEF\xBB\xBF") {
            out += "\\uFEFF";
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

// Tries the forms in order: plain, then double-quoted when escapes are needed, else single-quoted
// with each ' doubled. So "it's" becomes 'it''s' and an empty text becomes ''.
std::string scalar(std::string_view s) {
    if (plain_is_safe(s)) return std::string(s);
    if (needs_escapes(s)) return double_quoted(s);
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "''";
        else
            out += c;
    }
    out += '\'';
    return out;
}

// The value comes already formatted; this only writes the key, ": " and the closing newline.
void entry(std::string& out, const char* key, const std::string& value) {
    out += key;
    out += ": ";
    out += value;
    out += '\n';
}

}  // namespace

// Keys are written in a fixed order, with every text passed through scalar. Kind, folder and
// lastPage are left out when empty, pinned when false and position when 0. Booleans and numbers
// are written bare.
std::string write_frontmatter(const Frontmatter& m) {
    std::string out;
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    entry(out, "id", scalar(m.id));
    entry(out, "title", scalar(m.title));
    entry(out, "subject", scalar(m.subject));
    // An empty list is written in flow form so that the key reads back as a list and not as null.
    if (m.tags.empty()) {
        out += "tags: []\n";
    } else {
        out += "tags:\n";
        for (const auto& t : m.tags) {
            out += "  - ";
            out += scalar(t);
            out += '\n';
        }
    }
    if (!m.kind.empty()) entry(out, "kind", scalar(m.kind));
    if (!m.folder.empty()) entry(out, "folder", scalar(m.folder));
    entry(out, "language", scalar(m.language));
    entry(out, "font", scalar(m.font));
    entry(out, "favorite", b(m.favorite));
    if (m.pinned) entry(out, "pinned", "true");
    if (m.position != 0) entry(out, "position", std::to_string(m.position));
    entry(out, "wrap", b(m.wrap));
    entry(out, "preview", b(m.preview));
    entry(out, "sidebar", scalar(m.sidebar));
    entry(out, "cursor", std::to_string(m.cursor));
    if (!m.last_page.empty()) entry(out, "lastPage", scalar(m.last_page));
    entry(out, "createdAt", scalar(m.created_at));
    entry(out, "updatedAt", scalar(m.updated_at));
    return out;
}

// Refuses the whole note if the body or any text field is not valid UTF-8. Otherwise the
// frontmatter goes between two "---" lines, then a blank line and the body. With an empty body the
// file ends after the closing "---".
Result<std::string> serialize_note(const Frontmatter& meta, std::string_view body) {
    // Note files are UTF-8 text: a text that is not would be written changed, so nothing is
    // written (found by fuzzing the writer and reader round trip).
    bool utf8 = is_valid_utf8(body);
    for (const std::string* t : {&meta.id, &meta.title, &meta.subject, &meta.kind, &meta.folder,
                                 &meta.language, &meta.font, &meta.sidebar, &meta.last_page,
                                 &meta.created_at, &meta.updated_at}) {
        utf8 = utf8 && is_valid_utf8(*t);
    }
    for (const std::string& t : meta.tags) utf8 = utf8 && is_valid_utf8(t);
    if (!utf8) return Error::validation("The note's text is not UTF-8 text.");
    std::string yaml = write_frontmatter(meta);
    std::string out;
    // The extra 16 bytes cover both fence lines, the blank line and the possible added newline.
    out.reserve(yaml.size() + body.size() + 16);
    out += "---\n";
    out += yaml;
    // Keeps the closing fence on its own line even if the frontmatter ever lacks a final newline.
    if (yaml.empty() || yaml.back() != '\n') out += '\n';
    out += "---\n";
    if (!body.empty()) {
        out += '\n';
        out += body;
    }
    return out;
}

}  // namespace qn::notes
