// Export of a stored page as its Markdown file.
#include "commands/export.h"

#include "notes/index.h"
#include "notes/note.h"
#include "util/atomic_file.h"

namespace qn::exporting {

namespace fs = std::filesystem;

Result<Json> export_note(CommandContext& ctx, ExportNoteArgs args) {
    QN_TRY(std::string indexed,
           ctx.app.db.with_index([&](notes::NoteIndex& index) -> Result<std::string> {
               // The path is looked up inside with_index. An unknown id gives a not_found error
               // that carries the id.
               QN_TRY(auto path, index.lookup_path(args.id));
               if (!path) return Error::not_found(args.id);
               return *path;
           }));
    QN_TRY(std::string text, notes::read_note_text(indexed));
    // The note is parsed only for its title. The exported content is the file text exactly as
    // read.
    QN_TRY(notes::Note note, notes::parse_note(text, indexed));
    QN_TRY(fs::path dir, downloads_folder(ctx.app.paths));
    // The name comes from the parsed title, not from the id. An empty or all-dot title exports as
    // "note.md".
    QN_TRY(fs::path written, write_unique(dir, export_file_name(note.meta.title), "md", text));
    return Json(notes::path_text(written));
}

}  // namespace qn::exporting
