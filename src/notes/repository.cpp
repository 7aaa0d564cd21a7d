// The note repository's operations over note files and the search index.
#include "notes/repository.h"

#include <system_error>
#include <unordered_set>

#include "util/atomic_file.h"

namespace qn::notes {

namespace fs = std::filesystem;

namespace {

// Index lookup: the path the index holds for an id, under the lock for this step only.
Result<std::optional<fs::path>> indexed_path(AppState& app, std::string_view id) {
    // Only the lookup runs under the lock. The answer is built as a fresh fs::path inside the
    // lambda, so the caller keeps no reference into the index once the lock is released.
    return app.db.with_index([&](NoteIndex& index) -> Result<std::optional<fs::path>> {
        QN_TRY(auto path, index.lookup_path(id));
        if (!path) return std::optional<fs::path>();
        return std::optional<fs::path>(fs::path(*path));
    });
}

Result<Note> read_indexed(AppState& app, std::string_view id) {
    QN_TRY(auto path, indexed_path(app, id));
    // An id the index does not hold is NotFound with the id as its text. An indexed id whose file
    // cannot be read fails with read_note's error instead.
    if (!path) return Error::not_found(std::string(id));
    return read_note(*path);
}

Status write_back(const Note& note) {
    return write_note(note.path, note.meta, note.body);
}

Status reindex(AppState& app, const Note& note) {
    // The summary is built before the lock is taken, so only the upsert runs under it.
    NoteSummary row = summary_of(note);
    return app.db.with_index([&](NoteIndex& index) { return index.upsert(row); });
}

// Reads the indexed note, applies `change`, writes it back and reindexes it.
template <class F>
Result<NoteSummary> change_indexed(AppState& app, std::string_view id, F&& change) {
    // The file is written before the index is touched. A failed write leaves the index as it was,
    // but a failed reindex leaves the changed file on disk with a stale index row.
    QN_TRY(Note note, read_indexed(app, id));
    change(note.meta);
    QN_CHECK(write_back(note));
    QN_CHECK(reindex(app, note));
    return summary_of(note);
}

Status create_notes_dir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return Error::io(os_error_text(ec.value()));
    return {};
}

// Tags of an ordinary page: trimmed, without leading '#' and '$', no empty ones, and of
// tags equal but for case only the first, in input order.
std::vector<std::string> clean_tags(const std::vector<std::string>& input) {
    // For example, {" #Work ", "work", "$#", "Home"} gives {"Work", "Home"}. "work" folds to the
    // same key as "Work" and is dropped, and "$#" is empty once its prefix is stripped.
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (const auto& raw : input) {
        std::string t = trim(raw);
        size_t skip = t.find_first_not_of("#$");
        // A tag made only of '#' and '$' has no first other character and becomes empty.
        t = skip == std::string::npos ? std::string() : trim(std::string_view(t).substr(skip));
        if (t.empty()) continue;
        if (!seen.insert(unicode_lower(t)).second) continue;
        out.push_back(std::move(t));
    }
    return out;
}

// After a page of a notebook is saved, the notebook's updatedAt moves to the same time.
// Any failure here leaves the notebook as it was and does not fail the save.
void touch_notebook(AppState& app, const std::string& folder, const std::string& now) {
    auto path = note_file_path(app.paths.notes(), folder);
    // An id that cannot name a file under the notes folder ends here without a word.
    if (!path) return;
    (void)app.db.with_index([&](NoteIndex& index) -> Status {
        auto notebook = read_note(*path);
        // A folder that names no readable notebook is left alone.
        if (!notebook || !notebook->is_notebook()) return {};
        notebook->meta.updated_at = now;
        QN_CHECK(write_back(*notebook));
        return index.upsert(summary_of(*notebook));
    });
}

}  // namespace

Result<Note> get_note(AppState& app, std::string_view id) {
    return read_indexed(app, id);
}

Result<Note> save_note(AppState& app, const NoteInput& in) {
    QN_TRY(std::string title, validate_title(in.title));
    const std::string now = now_timestamp();
    const fs::path notes_dir = app.paths.notes();

    // A missing or blank id means a new note with a fresh id.
    std::string id = in.id ? trim(*in.id) : std::string();
    std::optional<Note> stored;
    if (id.empty()) {
        id = new_note_id();
    }
    QN_TRY(fs::path path, note_file_path(notes_dir, id));
    // The stored file is read only for an id the caller gave. A failed read is treated like no
    // file, so createdAt, lastPage, position and pinned start afresh.
    if (in.id && !trim(*in.id).empty()) {
        auto existing = read_note(path);
        if (existing) stored = std::move(*existing);
    }

    Frontmatter m;
    m.id = id;
    m.kind = trim(in.kind);
    // A kind from the input wins, and a blank one falls back to the stored kind.
    if (m.kind.empty() && stored) m.kind = stored->meta.kind;
    const bool notebook = m.kind == kFolderKind;
    // A notebook never belongs to a folder, so its folder stays empty whatever the input says.
    if (!notebook) {
        m.folder = trim(in.folder);
        if (m.folder.empty() && stored) m.folder = stored->meta.folder;
    }
    // A stored createdAt that is blank after trimming is replaced by now, as for a new note.
    m.created_at = stored ? trim(stored->meta.created_at) : std::string();
    if (m.created_at.empty()) m.created_at = now;
    m.updated_at = now;
    m.title = title;
    // A page filed in a notebook gets no subject or tags. A notebook gets a subject but no tags.
    // Only a free page gets both.
    if (!m.folder.empty()) {
        // A page inside a notebook is filed by its notebook alone.
    } else if (notebook) {
        m.subject = trim(in.subject);
    } else {
        m.subject = trim(in.subject);
        m.tags = clean_tags(in.tags);
    }
    m.language = in.language;
    m.font = in.font;
    m.sidebar = in.sidebar;
    m.cursor = in.cursor;
    m.favorite = in.favorite;
    m.wrap = in.wrap;
    m.preview = in.preview;
    // These three fields change only through their own operations, never through the editor's
    // input.
    if (stored) {
        m.last_page = stored->meta.last_page;
        m.position = stored->meta.position;
        m.pinned = stored->meta.pinned;
    }

    // A notebook's body is always written empty.
    Note note{std::move(m), notebook ? std::string() : in.body, path};
    // The order is folder, file, index, then the notebook's updatedAt. Each step runs only if the
    // one before it succeeded.
    QN_CHECK(create_notes_dir(notes_dir));
    QN_CHECK(write_back(note));
    QN_CHECK(reindex(app, note));
    if (!note.meta.folder.empty()) touch_notebook(app, note.meta.folder, now);
    return note;
}

Result<std::vector<NoteSummary>> list_notes(AppState& app) {
    return app.db.with_index([](NoteIndex& index) { return index.search("", {}, {}); });
}

Result<std::vector<NoteSummary>> search_notes(AppState& app, std::string_view text,
                                              const std::vector<std::string>& tags,
                                              const std::vector<std::string>& subjects) {
    return app.db.with_index([&](NoteIndex& index) { return index.search(text, tags, subjects); });
}

Result<ListedNotes> list_notes_json(AppState& app, std::string_view known_version,
                                    const std::function<void(std::string_view)>* write) {
    ListedNotes listed;
    std::optional<RowSet> rows;
    // The first lock decides among three cases. The caller's version is still current, so no text
    // is returned. A kept list exists for this version and is copied out. Otherwise the rows are
    // read for writing outside the lock.
    QN_CHECK(app.db.with_index([&](NoteIndex& index) -> Status {
        listed.version = index.version();
        if (listed.version == known_version) return {};
        if (const std::string* kept = index.kept_list(listed.version)) {
            listed.json = *kept;
            return {};
        }
        QN_TRY(RowSet read, index.search_rows("", {}, {}));
        rows = std::move(read);
        return {};
    }));
    if (rows) {
        // Written outside the lock; kept for later callers when asked for again before the
        // index changes.
        bool keep = false;
        (void)app.db.with_index([&](NoteIndex& index) -> Status {
            keep = index.worth_keeping(listed.version);
            return {};
        });
        // Only a list that will not be kept is streamed, because keeping needs the whole text in
        // `json`.
        if (write && !keep) {
            rows->write_json(*write);
            listed.written = true;
            return listed;
        }
        listed.json = rows->json();
        if (keep) {
            (void)app.db.with_index([&](NoteIndex& index) -> Status {
                // The list is kept under the version read in the first step.
                index.keep_list(listed.version, *listed.json);
                return {};
            });
        }
    }
    return listed;
}

Result<std::string> search_notes_json(AppState& app, std::string_view text,
                                      const std::vector<std::string>& tags,
                                      const std::vector<std::string>& subjects) {
    QN_TRY(RowSet rows, app.db.with_index(
                            [&](NoteIndex& index) { return index.search_rows(text, tags, subjects); }));
    return rows.json();
}

Result<NoteSummary> rename_note(AppState& app, std::string_view id, std::string_view title) {
    QN_TRY(std::string t, validate_title(title));
    return change_indexed(app, id, [&](Frontmatter& m) { m.title = t; });
}

Result<NoteSummary> set_pinned(AppState& app, std::string_view id, bool pinned) {
    return change_indexed(app, id, [&](Frontmatter& m) { m.pinned = pinned; });
}

Result<NoteSummary> set_favorite(AppState& app, std::string_view id, bool favorite) {
    return change_indexed(app, id, [&](Frontmatter& m) { m.favorite = favorite; });
}

Status set_view_state(AppState& app, std::string_view id, bool wrap, bool preview,
                      std::string_view sidebar, uint64_t cursor) {
    // The file is found by name from the id, not through the index.
    QN_TRY(fs::path path, note_file_path(app.paths.notes(), id));
    std::error_code ec;
    // A missing file is a quiet no-op. When existence cannot be checked, read_note runs and
    // reports its own error.
    if (!fs::exists(path, ec) && !ec) return {};
    QN_TRY(Note note, read_note(path));
    note.meta.wrap = wrap;
    note.meta.preview = preview;
    note.meta.sidebar = std::string(sidebar);
    note.meta.cursor = cursor;
    return write_back(note);
}

Result<std::vector<NoteSummary>> list_folder_pages(AppState& app, std::string_view folder) {
    return app.db.with_index([&](NoteIndex& index) { return index.folder_pages(folder); });
}

Status set_page_order(AppState& app, std::string_view folder, const std::vector<std::string>& ids) {
    int64_t place = 0;
    for (const auto& id : ids) {
        // The place grows before the skip, so ids not in the index still use up a number. For {a,
        // x, b} with x not indexed, a gets 1 and b gets 3.
        ++place;
        QN_TRY(auto path, indexed_path(app, id));
        if (!path) continue;
        QN_TRY(Note note, read_note(*path));
        // A page of another folder is still written back and reindexed, with its position
        // unchanged.
        if (note.meta.folder == folder) note.meta.position = place;
        QN_CHECK(write_back(note));
        QN_CHECK(reindex(app, note));
    }
    return {};
}

Status set_folder_page(AppState& app, std::string_view id, std::string_view page) {
    QN_TRY(fs::path path, note_file_path(app.paths.notes(), id));
    // The notebook's read and write both run under the lock. Anything not a readable notebook
    // returns success unchanged.
    return app.db.with_index([&](NoteIndex& index) -> Status {
        auto notebook = read_note(path);
        if (!notebook || !notebook->is_notebook()) return {};
        notebook->meta.last_page = std::string(page);
        QN_CHECK(write_back(*notebook));
        return index.upsert(summary_of(*notebook));
    });
}

Result<std::vector<std::string>> get_subjects(AppState& app) {
    return app.db.with_index([](NoteIndex& index) { return index.subjects(); });
}

Result<size_t> rebuild_index(AppState& app, std::ostream& err) {
    return app.db.with_index(
        [&](NoteIndex& index) { return index.rebuild(app.paths.notes(), err); });
}

Result<fs::path> locate_note_file(NoteIndex& index, const fs::path& notes_dir,
                                  std::string_view id) {
    // No lock is taken here; the caller's index reference stands for the held lock.
    QN_TRY(auto indexed, index.lookup_path(id));
    if (indexed) return fs::path(*indexed);
    return note_file_path(notes_dir, id);
}

}  // namespace qn::notes
