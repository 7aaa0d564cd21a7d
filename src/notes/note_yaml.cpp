// Reading note files: splitting a file into frontmatter and body, and reading the
// frontmatter with yaml-cpp under strict typing (the fast reader in note_fast.cpp takes the
// common forms first and hands everything else here).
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

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <charconv>
#include <sstream>
#include <unordered_set>
#include <utility>

namespace qn::notes {

namespace fs = std::filesystem;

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

// Where each document of a YAML stream starts, from the parser's events (no nodes built).
class DocumentStarts : public YAML::EventHandler {
  public:
    std::vector<YAML::Mark> starts;
    void OnDocumentStart(const YAML::Mark& mark) override { starts.push_back(mark); }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
    void OnAlias(const YAML::Mark&, YAML::anchor_t) override {}
    void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t, const std::string&) override {}
    void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t,
                         YAML::EmitterStyle::value) override {}
    void OnSequenceEnd() override {}
    void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t,
                    YAML::EmitterStyle::value) override {}
    void OnMapEnd() override {}
};

// The number of documents in the text: 0, 1, or 2 for "more than one".
//
// yaml-cpp 0.7 reads a ',' outside a flow collection at the top level of a document (where
// the root node starts, or right after it: `,a`, `- x\n,a`, `"a" ,b`, `&x ,`) as an empty
// document that takes no token, and YAML::LoadAll then asks for the next document for ever,
// one more empty node each time, until memory runs out. Here the parser is asked for at most
// three documents, and one that starts where the one before it started is that stuck token.
Result<size_t> count_documents(std::string_view yaml) {
    std::istringstream in{std::string(yaml)};
    YAML::Parser parser(in);
    DocumentStarts docs;
    while (docs.starts.size() < 3 && parser.HandleNextDocument(docs)) {
        const auto& s = docs.starts;
        if (s.size() >= 2 && s[s.size() - 1].pos == s[s.size() - 2].pos) {
            const YAML::Mark& at = s.back();
            const size_t pos = static_cast<size_t>(at.pos);
            if (pos < yaml.size() && yaml[pos] == ',') {
                return Error::yaml("a ',' outside a flow collection" + where(at));
            }
            return Error::yaml("the YAML reader made no progress" + where(at));
        }
    }
    return std::min<size_t>(docs.starts.size(), 2);
}

}  // namespace

Result<Frontmatter> detail::parse_frontmatter_yaml(std::string_view yaml) {
    Frontmatter fm;
    if (is_blank(yaml)) return fm;
    // YAML allows no NUL, and yaml-cpp can loop without end on one.
    if (yaml.find('\0') != std::string_view::npos) {
        return Error::yaml("the frontmatter holds a NUL character");
    }
    // Note files are UTF-8 text; yaml-cpp can also loop without end on bytes that are not.
    if (!is_valid_utf8(yaml)) return Error::yaml("the frontmatter is not UTF-8 text");
    try {
        QN_TRY(size_t documents, count_documents(yaml));
        if (documents == 0) return fm;
        if (documents > 1) return Error::yaml("more than one YAML document in the frontmatter");
        const YAML::Node root = YAML::Load(std::string(yaml));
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

Result<std::string_view> note_body(std::string_view text) {
    QN_TRY(NoteParts parts, split_note(text));
    if (auto meta = parse_frontmatter(parts.yaml); !meta) return meta.error();
    return parts.body;
}

Result<Frontmatter> parse_note_frontmatter(std::string_view text) {
    QN_TRY(NoteParts parts, split_note(text));
    return parse_frontmatter(parts.yaml);
}

}  // namespace qn::notes
