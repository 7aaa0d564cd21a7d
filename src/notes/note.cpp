// Note files: splitting a file into frontmatter and body, reading the frontmatter with
// yaml-cpp under strict typing, and writing it with a small writer of our own that quotes
// every text a YAML reader could read back as something else.
//
// Reading rules of the typed fields (YAML 1.2 core schema, whatever yaml-cpp would guess):
// - a text field takes any scalar as its text (`title: 2024` is the text "2024", `012`
//   stays "012"); a sequence or mapping is a format error;
// - a boolean is one of true/True/TRUE/false/False/FALSE written plain; `yes`, `on`,
//   `"true"` and the like are format errors;
// - an integer is decimal with an optional sign (leading zeros are decimal: `012` is 12),
//   or 0x… hexadecimal or 0o… octal; anything else, or a value out of range, is an error;
// - tags is a sequence of scalars;
// - a null value (`key:`, `~`, `null`) means the key is absent and the default applies;
// - a key that appears twice is a format error; other keys are ignored.
#include "notes/note.h"

#include "util/json_writer.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_set>
#include <utility>

#include "commands/args.h"
#include "util/atomic_file.h"
#include "util/ids.h"

namespace qn::notes {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- JSON records

Json note_to_json(const Note& n) {
    const Frontmatter& m = n.meta;
    Json j = Json::object();
    j["id"] = m.id;
    j["title"] = m.title;
    j["subject"] = m.subject;
    j["tags"] = m.tags;
    j["kind"] = m.kind;
    j["folder"] = m.folder;
    j["language"] = m.language;
    j["font"] = m.font;
    j["favorite"] = m.favorite;
    j["pinned"] = m.pinned;
    j["position"] = m.position;
    j["wrap"] = m.wrap;
    j["preview"] = m.preview;
    j["sidebar"] = m.sidebar;
    j["cursor"] = m.cursor;
    j["lastPage"] = m.last_page;
    j["body"] = n.body;
    j["createdAt"] = m.created_at;
    j["updatedAt"] = m.updated_at;
    j["path"] = path_text(n.path);
    return j;
}

namespace {

// Appends the fourteen keys of a summary in order; the keys are distinct, so they are
// appended without the look-up an ordered insert would make. A summary given as an
// rvalue gives up its texts instead of copying them.
template <class S, class T>
decltype(auto) pass(T& v) {
    if constexpr (std::is_lvalue_reference_v<S>)
        return std::as_const(v);
    else
        return std::move(v);
}

template <class S>
void fill_summary(Json& j, S&& s) {
    auto& obj = j.get_ref<Json::object_t&>();
    obj.reserve(14);
    Json tags(Json::value_t::array);
    auto& arr = tags.get_ref<Json::array_t&>();
    arr.reserve(s.tags.size());
    for (auto& t : s.tags) arr.emplace_back(pass<S>(t));
    obj.emplace_back("id", pass<S>(s.id));
    obj.emplace_back("title", pass<S>(s.title));
    obj.emplace_back("subject", pass<S>(s.subject));
    obj.emplace_back("tags", std::move(tags));
    obj.emplace_back("kind", pass<S>(s.kind));
    obj.emplace_back("folder", pass<S>(s.folder));
    obj.emplace_back("language", pass<S>(s.language));
    obj.emplace_back("font", pass<S>(s.font));
    obj.emplace_back("favorite", s.favorite);
    obj.emplace_back("pinned", s.pinned);
    obj.emplace_back("position", s.position);
    obj.emplace_back("createdAt", pass<S>(s.created_at));
    obj.emplace_back("updatedAt", pass<S>(s.updated_at));
    obj.emplace_back("path", pass<S>(s.path));
}

}  // namespace

Json summary_to_json(const NoteSummary& s) {
    Json j(Json::value_t::object);
    fill_summary(j, s);
    return j;
}

Json summaries_to_json(const std::vector<NoteSummary>& summaries) {
    Json arr(Json::value_t::array);
    auto& items = arr.get_ref<Json::array_t&>();
    items.reserve(summaries.size());
    for (const auto& s : summaries) {
        items.emplace_back(Json::value_t::object);
        fill_summary(items.back(), s);
    }
    return arr;
}

Json summaries_to_json(std::vector<NoteSummary>&& summaries) {
    Json arr(Json::value_t::array);
    auto& items = arr.get_ref<Json::array_t&>();
    items.reserve(summaries.size());
    for (auto& s : summaries) {
        items.emplace_back(Json::value_t::object);
        fill_summary(items.back(), std::move(s));
    }
    summaries.clear();
    return arr;
}

std::string summaries_to_json_text(const std::vector<NoteSummary>& summaries) {
    std::string out;
    out.reserve(summaries.size() * 400 + 2);
    out += '[';
    for (size_t n = 0; n < summaries.size(); ++n) {
        const NoteSummary& s = summaries[n];
        if (n) out += ',';
        SummaryView view{s.id,       s.title,      s.subject,    s.kind,
                         s.folder,   s.language,   s.font,       s.created_at,
                         s.updated_at, s.path,     s.favorite,   s.pinned,
                         s.position};
        append_summary_json(out, view, [&](std::string& o) {
            for (size_t i = 0; i < s.tags.size(); ++i) {
                if (i) o += ',';
                append_json_string(o, s.tags[i]);
            }
        });
    }
    out += ']';
    return out;
}

std::string path_text(const fs::path& path) {
    return utf8_lossy(path.string());
}

NoteInput NoteInput::decode(const ArgReader& r) {
    NoteInput in;
    in.id = r.opt_str("id");
    in.title = r.str("title");
    in.subject = r.opt_str("subject").value_or("");
    in.tags = r.opt_strings("tags").value_or(std::vector<std::string>{});
    in.kind = r.opt_str("kind").value_or("");
    in.folder = r.opt_str("folder").value_or("");
    in.language = r.opt_str("language").value_or("en");
    in.font = r.opt_str("font").value_or("Inter");
    in.favorite = r.opt_boolean("favorite").value_or(false);
    in.wrap = r.opt_boolean("wrap").value_or(false);
    in.preview = r.opt_boolean("preview").value_or(false);
    in.sidebar = r.opt_str("sidebar").value_or("");
    in.cursor = r.opt_u64("cursor").value_or(0);
    in.body = r.opt_str("body").value_or("");
    return in;
}

// ---------------------------------------------------------------- reading YAML

namespace {

// The frontmatter starts on the second line of the file; positions are given in file lines.
std::string where(const YAML::Mark& mark) {
    if (mark.is_null()) return {};
    return " at line " + std::to_string(mark.line + 2) + " column " +
           std::to_string(mark.column + 1);
}

std::string describe(const YAML::Node& node) {
    switch (node.Type()) {
        case YAML::NodeType::Sequence:
            return "a sequence";
        case YAML::NodeType::Map:
            return "a mapping";
        case YAML::NodeType::Null:
            return "null";
        case YAML::NodeType::Scalar:
            return "\"" + node.Scalar() + "\"";
        default:
            return "nothing";
    }
}

Error type_error(const std::string& key, const YAML::Node& node, const char* expected) {
    return Error::yaml(key + ": invalid type: " + describe(node) + ", expected " + expected +
                       where(node.Mark()));
}

bool is_plain(const YAML::Node& node, const char* core_tag) {
    return node.Tag() == "?" || node.Tag() == core_tag;
}

Status read_text(const std::string& key, const YAML::Node& node, std::string& out) {
    if (node.IsNull()) return {};
    if (!node.IsScalar()) return type_error(key, node, "a string");
    out = node.Scalar();
    return {};
}

Status read_bool(const std::string& key, const YAML::Node& node, bool& out) {
    if (node.IsNull()) return {};
    if (node.IsScalar() && is_plain(node, "tag:yaml.org,2002:bool")) {
        const std::string& s = node.Scalar();
        if (s == "true" || s == "True" || s == "TRUE") {
            out = true;
            return {};
        }
        if (s == "false" || s == "False" || s == "FALSE") {
            out = false;
            return {};
        }
    }
    return type_error(key, node, "a boolean");
}

// Reads an integer of the YAML 1.2 core schema into a magnitude and a sign.
bool parse_core_int(std::string_view s, bool& negative, uint64_t& magnitude) {
    negative = false;
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'o')) {
        base = s[1] == 'x' ? 16 : 8;
        s.remove_prefix(2);
    } else if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    for (char c : s) {
        bool ok = base == 16  ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                  : base == 8 ? (c >= '0' && c <= '7')
                              : (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    return ec == std::errc() && p == s.data() + s.size();
}

Status read_i64(const std::string& key, const YAML::Node& node, int64_t& out) {
    if (node.IsNull()) return {};
    bool negative;
    uint64_t m;
    if (!node.IsScalar() || !is_plain(node, "tag:yaml.org,2002:int") ||
        !parse_core_int(node.Scalar(), negative, m)) {
        return type_error(key, node, "an integer");
    }
    constexpr uint64_t kMax = static_cast<uint64_t>(INT64_MAX);
    if (negative ? m > kMax + 1 : m > kMax) {
        return Error::yaml(key + ": invalid value: " + node.Scalar() +
                           " is out of range, expected i64" + where(node.Mark()));
    }
    out = negative ? static_cast<int64_t>(0 - m) : static_cast<int64_t>(m);
    return {};
}

Status read_u64(const std::string& key, const YAML::Node& node, uint64_t& out) {
    if (node.IsNull()) return {};
    bool negative;
    uint64_t m;
    if (!node.IsScalar() || !is_plain(node, "tag:yaml.org,2002:int") ||
        !parse_core_int(node.Scalar(), negative, m)) {
        return type_error(key, node, "an integer");
    }
    if (negative && m != 0) {
        return Error::yaml(key + ": invalid value: " + node.Scalar() +
                           " is out of range, expected u64" + where(node.Mark()));
    }
    out = m;
    return {};
}

Status read_tags(const std::string& key, const YAML::Node& node, std::vector<std::string>& out) {
    if (node.IsNull()) return {};
    if (!node.IsSequence()) return type_error(key, node, "a sequence of strings");
    out.clear();
    for (auto it = node.begin(); it != node.end(); ++it) {
        const YAML::Node item = *it;
        if (!item.IsScalar()) return type_error(key, item, "a string");
        out.push_back(item.Scalar());
    }
    return {};
}

bool is_blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
}

}  // namespace

Result<Frontmatter> detail::parse_frontmatter_yaml(std::string_view yaml) {
    Frontmatter fm;
    if (is_blank(yaml)) return fm;
    // YAML allows no NUL, and yaml-cpp can loop without end on one.
    if (yaml.find('\0') != std::string_view::npos) {
        return Error::yaml("the frontmatter holds a NUL character");
    }
    try {
        std::vector<YAML::Node> docs = YAML::LoadAll(std::string(yaml));
        if (docs.empty()) return fm;
        if (docs.size() > 1) return Error::yaml("more than one YAML document in the frontmatter");
        const YAML::Node& root = docs[0];
        if (root.IsNull()) return fm;
        if (!root.IsMap()) {
            return Error::yaml("invalid type: " + describe(root) +
                               ", expected a mapping of frontmatter fields" + where(root.Mark()));
        }
        std::unordered_set<std::string> seen;
        for (auto it = root.begin(); it != root.end(); ++it) {
            const YAML::Node k = it->first;
            const YAML::Node v = it->second;
            if (!k.IsScalar()) continue;  // a complex key is never one of ours
            const std::string& key = k.Scalar();
            if (!seen.insert(key).second) {
                return Error::yaml("duplicate entry with key \"" + key + "\"" + where(k.Mark()));
            }
            Status s;
            if (key == "id")
                s = read_text(key, v, fm.id);
            else if (key == "title")
                s = read_text(key, v, fm.title);
            else if (key == "subject")
                s = read_text(key, v, fm.subject);
            else if (key == "tags")
                s = read_tags(key, v, fm.tags);
            else if (key == "kind")
                s = read_text(key, v, fm.kind);
            else if (key == "folder")
                s = read_text(key, v, fm.folder);
            else if (key == "language")
                s = read_text(key, v, fm.language);
            else if (key == "font")
                s = read_text(key, v, fm.font);
            else if (key == "favorite")
                s = read_bool(key, v, fm.favorite);
            else if (key == "pinned")
                s = read_bool(key, v, fm.pinned);
            else if (key == "position")
                s = read_i64(key, v, fm.position);
            else if (key == "wrap")
                s = read_bool(key, v, fm.wrap);
            else if (key == "preview")
                s = read_bool(key, v, fm.preview);
            else if (key == "sidebar")
                s = read_text(key, v, fm.sidebar);
            else if (key == "cursor")
                s = read_u64(key, v, fm.cursor);
            else if (key == "lastPage")
                s = read_text(key, v, fm.last_page);
            else if (key == "createdAt")
                s = read_text(key, v, fm.created_at);
            else if (key == "updatedAt")
                s = read_text(key, v, fm.updated_at);
            if (!s) return s.error();
        }
        return fm;
    } catch (const YAML::Exception& e) {
        return Error::yaml(e.msg + where(e.mark));
    } catch (const std::exception& e) {
        return Error::yaml(e.what());
    }
}

namespace {

// The two parts of a note file's text: the YAML between the delimiters and the body.
struct NoteParts {
    std::string_view yaml;
    std::string_view body;
};

Result<NoteParts> split_note(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    auto line_end = [&](size_t pos) {  // end of the line starting at pos, past its "\n"
        size_t nl = text.find('\n', pos);
        return nl == std::string_view::npos ? text.size() : nl + 1;
    };
    auto is_delimiter = [&](size_t begin, size_t end) {
        std::string_view line = text.substr(begin, end - begin);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        return line == "---";
    };

    if (text.empty() || !is_delimiter(0, line_end(0))) {
        return Error::other("Invalid note: missing opening '---' frontmatter delimiter.");
    }
    size_t yaml_begin = line_end(0);
    size_t pos = yaml_begin;
    size_t closing = std::string_view::npos;
    while (pos < text.size()) {
        size_t end = line_end(pos);
        if (is_delimiter(pos, end)) {
            closing = pos;
            break;
        }
        pos = end;
    }
    if (closing == std::string_view::npos) {
        return Error::other("Invalid note: missing closing '---' frontmatter delimiter.");
    }
    std::string_view yaml = text.substr(yaml_begin, closing - yaml_begin);
    std::string_view body = text.substr(line_end(closing));
    if (body.substr(0, 2) == "\r\n")
        body.remove_prefix(2);
    else if (body.substr(0, 1) == "\n")
        body.remove_prefix(1);

    return NoteParts{yaml, body};
}

}  // namespace

Result<Note> parse_note(std::string_view text, const fs::path& path) {
    QN_TRY(NoteParts parts, split_note(text));
    QN_TRY(Frontmatter meta, parse_frontmatter(parts.yaml));
    return Note{std::move(meta), std::string(parts.body), path};
}

Result<Frontmatter> parse_note_frontmatter(std::string_view text) {
    QN_TRY(NoteParts parts, split_note(text));
    return parse_frontmatter(parts.yaml);
}

// ---------------------------------------------------------------- writing YAML

namespace {

bool plain_is_safe(std::string_view s) {
    if (s.empty()) return false;
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!alpha(s.front()) || s.back() == ' ') return false;
    for (char c : s) {
        bool ok = alpha(c) || (c >= '0' && c <= '9') || c == ' ' || c == '_' || c == '-' ||
                  c == '.' || c == ',' || c == '/' || c == '(' || c == ')' || c == '+';
        if (!ok) return false;
    }
    // Words that YAML 1.1 or 1.2 readers take for booleans or null.
    static const std::array<std::string_view, 9> reserved = {"y",   "n",    "yes",   "no",  "on",
                                                             "off", "true", "false", "null"};
    std::string lower(s);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(reserved.begin(), reserved.end(), lower) == reserved.end();
}

// Code points that a single-quoted scalar cannot hold as they are (control characters,
// line and paragraph separators, the byte-order mark) or invalid UTF-8.
bool needs_escapes(std::string_view s) {
    if (!is_valid_utf8(s)) return true;
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9F)
            return true;  // U+0080..U+009F
        if (c == 0xE2 && s.substr(i, 3) >= "\xE2\x80\xA8" && s.substr(i, 3) <= "\xE2\x80\xA9")
            return true;                                    // U+2028, U+2029
        if (s.substr(i, 3) == "\xEF\xBB\xBF") return true;  // U+FEFF
    }
    return false;
}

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

void entry(std::string& out, const char* key, const std::string& value) {
    out += key;
    out += ": ";
    out += value;
    out += '\n';
}

}  // namespace

std::string write_frontmatter(const Frontmatter& m) {
    std::string out;
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    entry(out, "id", scalar(m.id));
    entry(out, "title", scalar(m.title));
    entry(out, "subject", scalar(m.subject));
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

Result<std::string> serialize_note(const Frontmatter& meta, std::string_view body) {
    std::string yaml = write_frontmatter(meta);
    std::string out;
    out.reserve(yaml.size() + body.size() + 16);
    out += "---\n";
    out += yaml;
    if (yaml.empty() || yaml.back() != '\n') out += '\n';
    out += "---\n";
    if (!body.empty()) {
        out += '\n';
        out += body;
    }
    return out;
}

// ---------------------------------------------------------------- the fast reader

// Most files were written by write_frontmatter above, one `key: value` per line with the
// scalar forms it produces. Those are read directly; a line in any other form (comments,
// flow collections, block scalars, unknown or repeated keys…) hands the whole text to the
// YAML reader, so both paths always agree.
namespace {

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

// A text scalar in one of the writer's forms.
bool fast_text(std::string_view v, std::string& out) {
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') return unquote_single(v, out);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return unquote_double(v, out);
    if (!plain_is_safe(v)) return false;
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
    if (yaml.find('\0') != std::string_view::npos) return std::nullopt;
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

// ---------------------------------------------------------------- titles, paths, files

Result<std::string> validate_title(std::string_view title) {
    std::string t = trim(title);
    if (t.empty()) return Error::validation("Title is required.");
    if (t.find_first_of("#$") != std::string::npos) {
        return Error::validation("Title cannot contain the characters '#' or '$'.");
    }
    return t;
}

Result<fs::path> note_file_path(const fs::path& notes_dir, std::string_view id) {
    // A NUL would cut the name short in every system call, so it is refused as well.
    if (id == "." || id == ".." ||
        id.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos) {
        return Error::validation("Invalid file path.");
    }
    return notes_dir / (std::string(id) + ".md");
}

RegularFileRules note_file_rules(const char* folder) {
    return RegularFileRules{kMaxNoteFileBytes, folder};
}

Result<std::string> read_note_text(const fs::path& path) {
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    return read_regular_file(path, note_file_rules(folder.c_str()));
}

Result<Note> read_note(const fs::path& path) {
    QN_TRY(std::string text, read_note_text(path));
    if (!is_valid_utf8(text)) return Error::io("stream did not contain valid UTF-8");
    return parse_note(text, path);
}

Status write_note(const fs::path& path, const Frontmatter& meta, std::string_view body) {
    QN_TRY(std::string text, serialize_note(meta, body));
    return write_file_atomic(path, text);
}

std::string new_note_id() {
    return new_uuid_v4();
}

std::string now_timestamp() {
    return qn::now_timestamp();
}

}  // namespace qn::notes
