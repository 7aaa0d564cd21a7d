// The note repository: reading, saving and changing pages and notebooks. Each operation
// works on the note files in the notes folder and keeps the search index in step, taking
// the database lock only for the steps that touch the index (file reads and writes run
// outside it unless an operation says otherwise). Note files are replaced atomically.
// All functions run on the calling thread (any thread).
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "notes/index.h"
#include "notes/note.h"

namespace qn::notes {

// The note of an id, read from the file the index names; NotFound when it is not indexed.
Result<Note> get_note(AppState& app, std::string_view id);

// Creates or changes a note from the editor's input and answers the note as written.
// Title rule first; kind, folder, createdAt, lastPage, position and pinned are kept from
// the stored file; pages inside a notebook carry no subject or tags; notebooks no body and
// no tags. Saving a page of a notebook moves the notebook's updatedAt forward.
Result<Note> save_note(AppState& app, const NoteInput& input);

// Every indexed note, favorites first, then newest first, then by title ignoring case.
Result<std::vector<NoteSummary>> list_notes(AppState& app);

// The ranked search of the index (see NoteIndex::search).
Result<std::vector<NoteSummary>> search_notes(AppState& app, std::string_view text,
                                              const std::vector<std::string>& tags,
                                              const std::vector<std::string>& subjects);

// The answers of list_notes and search_notes as JSON text; the lock is held only while
// the rows are read. The list comes with the index's version, and without its text when
// `known_version` is still the current one.
struct ListedNotes {
    std::string version;
    std::optional<std::string> json;
    bool written = false;  // the list went to `write` instead of `json`
};
// With `write`, a list that need not be kept is handed to it a piece at a time as it is
// written (never held whole) and `written` is set; nothing fails once writing has begun.
Result<ListedNotes> list_notes_json(AppState& app, std::string_view known_version = {},
                                    const std::function<void(std::string_view)>* write = nullptr);
Result<std::string> search_notes_json(AppState& app, std::string_view text,
                                      const std::vector<std::string>& tags,
                                      const std::vector<std::string>& subjects);

// Sets a new (trimmed, checked) title; updatedAt and the file name stay.
Result<NoteSummary> rename_note(AppState& app, std::string_view id, std::string_view title);
Result<NoteSummary> set_pinned(AppState& app, std::string_view id, bool pinned);
Result<NoteSummary> set_favorite(AppState& app, std::string_view id, bool favorite);

// Stores the editor's view state in the note's file (found by name); a note without a file
// is left alone. Never touches the index.
Status set_view_state(AppState& app, std::string_view id, bool wrap, bool preview,
                      std::string_view sidebar, uint64_t cursor);

// The pages of a notebook in page order.
Result<std::vector<NoteSummary>> list_folder_pages(AppState& app, std::string_view folder);

// Numbers the listed pages of `folder` 1, 2, 3… in list order; ids not in the index are
// skipped, pages of other notebooks are rewritten unchanged.
Status set_page_order(AppState& app, std::string_view folder, const std::vector<std::string>& ids);

// Remembers the page last opened in a notebook; anything that is not a readable notebook
// is left alone.
Status set_folder_page(AppState& app, std::string_view id, std::string_view page);

Result<std::vector<std::string>> get_subjects(AppState& app);

// Rebuilds the whole index from the note files under the lock; skipped files go to `err`.
Result<size_t> rebuild_index(AppState& app, std::ostream& err);

// The file of a note for an operation that already holds the database lock: the indexed
// path, or, when the note is not in the index, the notes folder joined with id + ".md"
// (Validation "Invalid file path." for an id that cannot name a file there).
Result<std::filesystem::path> locate_note_file(NoteIndex& index,
                                               const std::filesystem::path& notes_dir,
                                               std::string_view id);

}  // namespace qn::notes
