// Export of pages as files in the Downloads folder: the Markdown file as stored and a
// Word-readable .doc made of the HTML the front end renders. Names come from the page
// title; an existing file is never overwritten (" (1)", " (2)"… are added instead).
#pragma once

#include <filesystem>
#include <string>

#include "commands/registry.h"

namespace qn::exporting {

// The file name (without extension) made from a title: characters file systems forbid
// become "_", blanks and full stops are trimmed from both ends, at most 120 characters,
// "note" when nothing is left.
std::string export_file_name(std::string_view title);

// The Word document for a title and an HTML body.
std::string word_document(std::string_view title, std::string_view html);

// Creates `<dir>/<name>.<ext>`, or `<name> (n).<ext>` with the first free n, and writes
// `content` into it. Answers the path written. Any thread.
Result<std::filesystem::path> write_unique(const std::filesystem::path& dir,
                                           const std::string& name, const std::string& ext,
                                           std::string_view content);

// The Downloads folder, created if missing; "Couldn't find the Downloads folder: …" when
// none is known.
Result<std::filesystem::path> downloads_folder(const DataPaths& paths);

struct ExportNoteArgs {
    std::string id;
    static ExportNoteArgs decode(const ArgReader& r) { return {r.str("id")}; }
};
struct ExportDocArgs {
    std::string title;
    std::string html;
    static ExportDocArgs decode(const ArgReader& r) { return {r.str("title"), r.str("html")}; }
};

Result<Json> export_note(CommandContext& ctx, ExportNoteArgs args);
Result<Json> export_doc(CommandContext& ctx, ExportDocArgs args);

}  // namespace qn::exporting
