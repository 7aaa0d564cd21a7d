// The search index: `index.sqlite` in the application data folder, a cache of the
// frontmatter of every note file so that lists, searches, subjects and notebook pages
// need no file reads. It is rebuilt from the note files at every start and kept current
// by every command that writes a note. A start may keep the rows of files that have not
// changed since the index was written (see RebuildMode::ReuseUnchanged). A NoteIndex owns
// the one connection and its prepared statements; callers use it only under the database
// lock (DbLock), so every function runs on whichever thread holds that lock.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "notes/note.h"
#include "notes/row_set.h"
#include "util/error.h"
#include "util/sqlite.h"
#include "util/wal_checkpoint.h"

namespace qn::notes {

class NoteMirror;
struct FileStamp;

// The index row of a note: its fields, the absolute path of its file and both
// timestamps normalised (see normalize_timestamp).
NoteSummary summary_of(const Note& note);
// The same from a frontmatter whose texts it takes over, and the file's path as text.
NoteSummary summary_of(Frontmatter&& meta, std::string path);

// An RFC 3339 date-time (date and time separated by "T", "t" or a blank, optional
// fraction, "Z" or a numeric offset; surrounding blanks allowed) becomes the same instant
// in UTC as "YYYY-MM-DDTHH:MM:SSZ"; any other text is returned exactly as it was.
std::string normalize_timestamp(std::string_view text);

// The value of a LIKE pattern with backslash as the escape character: each backslash,
// `%` and `_` is escaped, so user text only ever matches itself.
std::string escape_like(std::string_view text);

// How a rebuild treats the rows already in the index.
enum class RebuildMode {
    // Every file is read again.
    Full,
    // The rows of files whose size, modification and change times (nanoseconds) and inode
    // are what they were when their rows were written are kept, and only the other files
    // are read; the result is the same as a full rebuild. Files changed shortly before
    // they were read, or on a file system without sub-second timestamps, are read every
    // time; an index written by another version is rebuilt in full.
    ReuseUnchanged,
};

// The sweep of stale temporary files a start folds into the rebuild's listing.
struct TempSweep {
    std::chrono::seconds min_age;
    size_t removed = 0;
};

class NoteIndex {
  public:
    // Wraps an open connection as it is (no pragmas, no schema).
    explicit NoteIndex(Database db);
    NoteIndex(NoteIndex&&) noexcept;
    NoteIndex& operator=(NoteIndex&&) noexcept;
    ~NoteIndex();

    // Opens or creates the database file with a busy time-out of 5000 ms, WAL journal and
    // foreign keys, then applies the schema and its migrations. Holds a shared lock on the
    // file `<file>.lock` while open (see rebuild).
    static Result<NoteIndex> open(const std::filesystem::path& file);
    // The schema (tables and indexes, IF NOT EXISTS) and the column migrations.
    Status apply_schema();

    // Writes one row and its tags.
    Status upsert(const NoteSummary& row);
    // Removes a note's row and its tags.
    Status remove(std::string_view id);
    // The indexed path of a note; nullopt when the note is not in the index.
    Result<std::optional<std::string>> lookup_path(std::string_view id);
    // Empties the index and fills it from the `.md` files directly inside `notes_dir`,
    // in one transaction. Files that cannot be read, parsed or indexed are reported on
    // `err` and left out. Answers the number of notes indexed.
    // A rebuild that writes every row, on an index opened by `open` that no other NoteIndex
    // has open (the lock file tells), writes a new database file next to it without a
    // journal and renames it into place once complete: the rows are written once instead
    // of into the log and then into the file, and a rebuild killed part-way leaves the
    // index as it was. Otherwise the rows are rewritten in place, in one transaction.
    // With `sweep`, the temporary files of killed writes among the folder's entries that
    // are at least `min_age` old are removed as well, and counted in `removed`.
    Result<size_t> rebuild(const std::filesystem::path& notes_dir, std::ostream& err,
                           RebuildMode mode = RebuildMode::Full, TempSweep* sweep = nullptr);
    // How many rows the last rebuild kept without reading their files.
    size_t reused_rows() const { return reused_rows_; }
    // Notes whose title, subject or a tag contains `text` and that match every subject
    // and tag (by substring, ignoring case), best match first. With no terms at all,
    // every note: favorites first, then newest first.
    Result<std::vector<NoteSummary>> search(std::string_view text,
                                            const std::vector<std::string>& tags,
                                            const std::vector<std::string>& subjects);
    // The same rows held compactly, to be written out after the lock is released.
    Result<RowSet> search_rows(std::string_view text, const std::vector<std::string>& tags,
                               const std::vector<std::string>& subjects);
    // The distinct non-empty subjects, ignoring case in the order.
    Result<std::vector<std::string>> subjects();
    // The pages of a notebook in page order.
    Result<std::vector<NoteSummary>> folder_pages(std::string_view folder);

    // A text that changes whenever the index's content may have changed: every write
    // counts, and each opening of the index starts from a fresh random prefix, so a version
    // from an earlier run never matches.
    std::string version() const;
    // The last whole-list answer written, while the index is still at the version it was
    // written for (one copy is kept; it goes at the next write).
    const std::string* kept_list(const std::string& version) const;
    // Whether a list just written at `version` is worth keeping: it is the second written
    // at that version.
    bool worth_keeping(const std::string& version);
    void keep_list(std::string version, std::string json);

    Database& db() { return db_; }

  private:
    // The statements every write uses, prepared once.
    enum Fixed { kSavepoint, kRelease, kUpsert, kDeleteTags, kFixedCount };
    Result<Statement*> fixed(Fixed which);
    // A prepared statement for `sql`, kept for the connection's lifetime, reset and ready.
    Result<Statement*> prepared(const std::string& sql);
    // upsert, optionally without clearing earlier tag rows (a rebuild knows there are none).
    Status upsert_row(const NoteSummary& row, bool clear_tags);
    // The statements of an upsert without its savepoint. With `clear_tags` (a row that may
    // exist already) its earlier tag rows go. The row records `stamp` as the stamp of the
    // file it was read from, or none.
    Status write_row(const NoteSummary& row, bool clear_tags, const FileStamp* stamp = nullptr);
    // Finalizes every kept statement (before their connection closes or is replaced).
    void forget_statements();
    // Points the rollback hook of the connection at the mirror.
    void hook_mirror();
    // A new database file for a rebuild that writes every row, with the schema and no
    // journal, when no other NoteIndex has the index open; the lock is then held
    // exclusively until `finish_apart`.
    Result<std::optional<Database>> begin_apart();
    // Puts the database written apart in place of the index (`ok`) or discards it, and
    // reopens the index file.
    Status finish_apart(Database old, bool ok);


    // The database file, when opened by `open`, and the lock held while it is open;
    // declared before the connection, so the lock goes only after the connection closed.
    struct FileLock {
        int fd = -1;
        FileLock() = default;
        FileLock(FileLock&& o) noexcept : fd(o.fd) { o.fd = -1; }
        FileLock& operator=(FileLock&& o) noexcept;
        ~FileLock();
    } lock_;
    std::string file_;
    Database db_;
    // After the connection: a connection replaced by a move closes while the mirror its
    // rollback hook points to still exists.
    std::unique_ptr<NoteMirror> mirror_;
    std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
    std::unique_ptr<Statement> fixed_[kFixedCount];
    // Inserts of 1 to kTagsPerInsert tag rows of one note, prepared when first needed.
    static constexpr size_t kTagsPerInsert = 8;
    Result<Statement*> tag_insert(size_t rows);
    std::unique_ptr<Statement> tag_inserts_[kTagsPerInsert];
    // Counts a write: a new version, and the kept list goes.
    void note_write();
    std::string version_prefix_;
    uint64_t writes_ = 0;
    std::string kept_list_version_, kept_list_, listed_version_;
    size_t reused_rows_ = 0;
    // Declared last, so a running checkpoint ends before the connection closes.
    BackgroundCheckpoint checkpoint_;
};

}  // namespace qn::notes
