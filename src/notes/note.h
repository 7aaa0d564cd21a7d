// The note file format: one UTF-8 Markdown file per page or notebook, a YAML frontmatter
// block between two `---` lines followed by the body. This header holds the records the
// commands exchange about notes (`Note`, `NoteSummary`, `NoteInput`), their JSON forms in
// their fixed key orders, and the parse and write algorithms of a note file. Everything
// here is pure or touches one file; all functions run on any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/atomic_file.h"
#include "util/error.h"
#include "util/json.h"
#include "util/json_writer.h"

namespace qn::notes {

// The eighteen frontmatter fields with their defaults (a key absent from the file reads
// as the default).
struct Frontmatter {
    std::string id;
    std::string title = "Untitled";
    std::string subject;
    std::vector<std::string> tags;
    std::string kind;
    std::string folder;
    std::string language = "en";
    std::string font = "Inter";
    bool favorite = false;
    bool pinned = false;
    int64_t position = 0;
    bool wrap = false;
    bool preview = false;
    std::string sidebar;
    uint64_t cursor = 0;
    std::string last_page;
    std::string created_at;
    std::string updated_at;

    bool operator==(const Frontmatter&) const = default;
};

// The kind that marks a notebook.
inline constexpr std::string_view kFolderKind = "folder";

// The full record of one note: its frontmatter, its body exactly as stored and the
// absolute path of its file.
struct Note {
    Frontmatter meta;
    std::string body;
    std::filesystem::path path;

    bool is_notebook() const { return meta.kind == kFolderKind; }
};

// One row of the search index: the note without body and view state.
struct NoteSummary {
    std::string id;
    std::string title;
    std::string subject;
    std::vector<std::string> tags;
    std::string kind;
    std::string folder;
    std::string language = "en";
    std::string font = "Inter";
    bool favorite = false;
    bool pinned = false;
    int64_t position = 0;
    std::string created_at;
    std::string updated_at;
    std::string path;

    bool operator==(const NoteSummary&) const = default;
};

// The `input` argument of save_note; every key but `title` may be omitted.
struct NoteInput {
    std::optional<std::string> id;
    std::string title;
    std::string subject;
    std::vector<std::string> tags;
    std::string kind;
    std::string folder;
    std::string language = "en";
    std::string font = "Inter";
    bool favorite = false;
    bool wrap = false;
    bool preview = false;
    std::string sidebar;
    uint64_t cursor = 0;
    std::string body;
};

// JSON forms, keys in their fixed orders (twenty for Note, fourteen for NoteSummary).
Json note_to_json(const Note& note);
Json summary_to_json(const NoteSummary& summary);
Json summaries_to_json(const std::vector<NoteSummary>& summaries);
Json summaries_to_json(std::vector<NoteSummary>&& summaries);  // moves the texts
// The same array written straight to JSON text (the same text to_json_text gives).
std::string summaries_to_json_text(const std::vector<NoteSummary>& summaries);

// A record's fields as views, for writing its JSON without copying them first.
struct SummaryView {
    std::string_view id, title, subject, kind, folder, language, font, created_at, updated_at,
        path;
    bool favorite = false;
    bool pinned = false;
    int64_t position = 0;
};
// Appends one record's JSON object; `write_tags(out)` appends the tags' strings, separated
// by commas, between the array's brackets. `plain` says that every text is ASCII a JSON
// string holds as it is (see is_plain_json_ascii), so texts are copied without escaping.
template <class WriteTags>
void append_summary_json(std::string& out, const SummaryView& s, WriteTags&& write_tags,
                         bool plain = false) {
    using namespace std::string_view_literals;
    auto text = [&](std::string_view before, std::string_view value) {
        out.append(before);
        if (plain) {
            out.append(value);
        } else {
            append_json_string_content(out, value);
        }
    };
    text("{\"id\":\""sv, s.id);
    text("\",\"title\":\""sv, s.title);
    text("\",\"subject\":\""sv, s.subject);
    out.append("\",\"tags\":["sv);
    write_tags(out);
    text("],\"kind\":\""sv, s.kind);
    text("\",\"folder\":\""sv, s.folder);
    text("\",\"language\":\""sv, s.language);
    text("\",\"font\":\""sv, s.font);
    out.append(s.favorite ? "\",\"favorite\":true"sv : "\",\"favorite\":false"sv);
    out.append(s.pinned ? ",\"pinned\":true,\"position\":"sv : ",\"pinned\":false,\"position\":"sv);
    append_json_int(out, s.position);
    text(",\"createdAt\":\""sv, s.created_at);
    text("\",\"updatedAt\":\""sv, s.updated_at);
    text("\",\"path\":\""sv, s.path);
    out.append("\"}"sv);
}

// Text of a path for the records; bytes that are not UTF-8 become U+FFFD.
std::string path_text(const std::filesystem::path& path);

// Parses the text of a note file. `path` only fills the record's path.
Result<Note> parse_note(std::string_view text, const std::filesystem::path& path);
// The frontmatter of a note file's text, with the same checks as parse_note; the body is
// not copied.
Result<Frontmatter> parse_note_frontmatter(std::string_view text);

// The body of a note file's text when the whole text reads as a note (the checks of
// parse_note), without copying it: a view into `text`. Any thread.
Result<std::string_view> note_body(std::string_view text);

// Parses only the YAML of a frontmatter block (an empty or blank text is an empty mapping).
Result<Frontmatter> parse_frontmatter(std::string_view yaml);

namespace detail {
// The two readers behind parse_frontmatter: the YAML reader for any text, and the direct
// reader of the forms write_frontmatter produces (nullopt for anything else).
Result<Frontmatter> parse_frontmatter_yaml(std::string_view yaml);
std::optional<Frontmatter> parse_frontmatter_fast(std::string_view yaml);
}  // namespace detail

// The YAML block of the frontmatter fields in their order, omitting the optional ones
// that hold their defaults. Ends with a newline.
std::string write_frontmatter(const Frontmatter& meta);

// The whole file text for a frontmatter and a body.
Result<std::string> serialize_note(const Frontmatter& meta, std::string_view body);

// The trimmed title, or Validation "Title is required." / "Title cannot contain the
// characters '#' or '$'.".
Result<std::string> validate_title(std::string_view title);

// notes_dir / (id + ".md"); an id that would not name a file directly inside the notes
// folder (containing '/', '\' or ':', or "." or "..") is Validation "Invalid file path.".
Result<std::filesystem::path> note_file_path(const std::filesystem::path& notes_dir,
                                             std::string_view id);

// The largest note file read; larger ones are skipped by the rebuild and refused by reads.
inline constexpr uint64_t kMaxNoteFileBytes = uint64_t{64} << 20;

// The rules for reading a note file in `folder`: a regular file of at most
// kMaxNoteFileBytes, a symbolic link only to a regular file inside the folder.
RegularFileRules note_file_rules(const char* folder);

// The bytes of a note file under note_file_rules, with the file's own folder as the folder
// (Io on failure, Validation when the rules refuse it).
Result<std::string> read_note_text(const std::filesystem::path& path);

// Reads a whole note file as UTF-8 text (read_note_text; Io on invalid UTF-8) and parses it.
Result<Note> read_note(const std::filesystem::path& path);

// Writes a note to `path` through an atomic replacement.
Status write_note(const std::filesystem::path& path, const Frontmatter& meta,
                  std::string_view body);

// A fresh note id (random version-4 UUID) and the current timestamp.
std::string new_note_id();
std::string now_timestamp();

// Small text helpers shared by the note store.
std::string trim(std::string_view s);  // Unicode white space at both ends
bool is_valid_utf8(std::string_view s);
std::string utf8_lossy(std::string_view s);     // invalid sequences become U+FFFD
std::string unicode_lower(std::string_view s);  // full Unicode lower-casing of UTF-8 text

}  // namespace qn::notes
