// Note files as a whole: titles, file names, reading and writing one note file, new ids.
// The parts live beside it, one job each: note_json.cpp (JSON records), note_yaml.cpp (the
// YAML reader), note_fast.cpp (the fast reader) and note_writer.cpp (the writer).
#include "notes/note.h"

#include "util/atomic_file.h"
#include "util/ids.h"

namespace qn::notes {

namespace fs = std::filesystem;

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
