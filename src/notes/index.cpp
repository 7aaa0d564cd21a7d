// The search index over SQLite: schema and migrations, upserts, the rebuild from the
// note files, the ranked search, subjects and notebook pages. Every statement is
// prepared once and kept; user text only ever reaches SQL as a bound parameter, and LIKE
// patterns escape their wildcards.
#include "notes/index.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "notes/note_mirror.h"
#include "util/atomic_file.h"
#include "util/regular_file_status.h"
#include "util/ids.h"
#include "util/json.h"

namespace qn::notes {

namespace fs = std::filesystem;

// What identifies the content of a note file without reading it: size, modification and
// change times in nanoseconds, and inode. The change time cannot be set by a program, so a
// file edited and given its old modification time back still shows as changed.
struct FileStamp {
    int64_t size = 0;
    int64_t mtime_ns = 0;
    int64_t ctime_ns = 0;
    int64_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// ---------------------------------------------------------------- rows

namespace {

int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civil_from_days(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

bool digits(std::string_view s, size_t pos, size_t n, int& out) {
    if (pos + n > s.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

unsigned days_in_month(int y, int m) {
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// Compact JSON text of the tags, as the JSON writer produces it; "[]" when a tag is not
// UTF-8 text.
std::string tags_to_json(const std::vector<std::string>& tags) {
    std::string out = "[";
    static const char* hex = "0123456789abcdef";
    for (size_t i = 0; i < tags.size(); ++i) {
        const std::string& t = tags[i];
        if (!is_valid_utf8(t)) return "[]";
        if (i) out += ',';
        out += '"';
        for (char ch : t) {
            auto c = static_cast<unsigned char>(ch);
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out += hex[c >> 4];
                        out += hex[c & 0xF];
                    } else {
                        out += ch;
                    }
            }
        }
        out += '"';
    }
    out += ']';
    return out;
}

}  // namespace

std::string normalize_timestamp(std::string_view text) {
    std::string t = trim(text);
    std::string_view s = t;
    int Y, M, D, h, mi, sec;
    if (!digits(s, 0, 4, Y) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, M) || s[7] != '-' ||
        !digits(s, 8, 2, D) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') ||
        !digits(s, 11, 2, h) || s[13] != ':' || !digits(s, 14, 2, mi) || s[16] != ':' ||
        !digits(s, 17, 2, sec)) {
        return std::string(text);
    }
    size_t i = 19;
    if (i < s.size() && s[i] == '.') {
        size_t start = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == start) return std::string(text);
    }
    int64_t offset = 0;
    if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
        ++i;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        int oh, om;
        if (!digits(s, i + 1, 2, oh) || i + 3 >= s.size() || s[i + 3] != ':' ||
            !digits(s, i + 4, 2, om) || oh > 23 || om > 59) {
            return std::string(text);
        }
        offset = (s[i] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
        i += 6;
    } else {
        return std::string(text);
    }
    if (i != s.size() || M < 1 || M > 12 || D < 1 ||
        static_cast<unsigned>(D) > days_in_month(Y, M) || h > 23 || mi > 59 || sec > 59) {
        return std::string(text);
    }
    // Already in the stored form: nothing to convert.
    if (i == 20 && s[10] == 'T' && s[19] == 'Z') return t;
    int64_t secs = days_from_civil(Y, static_cast<unsigned>(M), static_cast<unsigned>(D)) * 86400 +
                   h * 3600 + mi * 60 + sec - offset;
    int64_t days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    int64_t rem = secs - days * 86400;
    int64_t y;
    unsigned m, d;
    civil_from_days(days, y, m, d);
    if (y < 0 || y > 9999) return std::string(text);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(y), m, d,
                  static_cast<int>(rem / 3600), static_cast<int>(rem / 60 % 60),
                  static_cast<int>(rem % 60));
    return buf;
}

std::string escape_like(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text) {
        if (c == '\\' || c == '%' || c == '_') out += '\\';
        out += c;
    }
    return out;
}

NoteSummary summary_of(Frontmatter&& m, std::string path) {
    NoteSummary s;
    s.id = std::move(m.id);
    s.title = std::move(m.title);
    s.subject = std::move(m.subject);
    s.tags = std::move(m.tags);
    s.kind = std::move(m.kind);
    s.folder = std::move(m.folder);
    s.language = std::move(m.language);
    s.font = std::move(m.font);
    s.favorite = m.favorite;
    s.pinned = m.pinned;
    s.position = m.position;
    s.created_at = normalize_timestamp(m.created_at);
    s.updated_at = normalize_timestamp(m.updated_at);
    s.path = std::move(path);
    return s;
}

NoteSummary summary_of(const Note& note) {
    return summary_of(Frontmatter(note.meta), path_text(note.path));
}

// ---------------------------------------------------------------- schema

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS notes (
    id TEXT PRIMARY KEY,
    path TEXT NOT NULL,
    title TEXT NOT NULL,
    title_lower TEXT NOT NULL,
    subject TEXT NOT NULL DEFAULT '',
    subject_lower TEXT NOT NULL DEFAULT '',
    tags_json TEXT NOT NULL DEFAULT '[]',
    language TEXT NOT NULL DEFAULT 'en',
    font TEXT NOT NULL DEFAULT 'Inter',
    favorite INTEGER NOT NULL DEFAULT 0,
    pinned INTEGER NOT NULL DEFAULT 0,
    position INTEGER NOT NULL DEFAULT 0,
    kind TEXT NOT NULL DEFAULT '',
    folder TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL DEFAULT '',
    updated_at TEXT NOT NULL DEFAULT '',
    file_size INTEGER,
    file_mtime_ns INTEGER,
    file_ctime_ns INTEGER,
    file_inode INTEGER
);
CREATE TABLE IF NOT EXISTS note_tags (
    note_id TEXT NOT NULL,
    tag TEXT NOT NULL,
    tag_lower TEXT NOT NULL,
    FOREIGN KEY (note_id) REFERENCES notes(id) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_note_tags_lower ON note_tags(tag_lower);
CREATE INDEX IF NOT EXISTS idx_note_tags_note ON note_tags(note_id);
CREATE INDEX IF NOT EXISTS idx_notes_subject_lower ON notes(subject_lower);
CREATE TABLE IF NOT EXISTS index_meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
) WITHOUT ROWID;
)sql";

// Each row keeps the stamp of the file it was read from (the `file_` columns; none for a
// row written from anything else). A row changed after that, by any statement on any
// connection that does not write a stamp of its own with it, no longer is what the file
// gave: its stamp goes. A new row has a stamp only when its statement gives one, and a
// removed row takes its stamp with it. The rebuild that reads every file drops the trigger
// while it refills the table and creates it again at the end.
constexpr const char* kFileTriggers = R"sql(
CREATE TRIGGER IF NOT EXISTS notes_changed_unstamps AFTER UPDATE OF id, path, title, title_lower,
    subject, subject_lower, tags_json, language, font, favorite, pinned, position, kind, folder,
    created_at, updated_at ON notes
WHEN OLD.file_inode IS NOT NULL AND NEW.file_inode IS OLD.file_inode
    AND NEW.file_size IS OLD.file_size AND NEW.file_mtime_ns IS OLD.file_mtime_ns
    AND NEW.file_ctime_ns IS OLD.file_ctime_ns
BEGIN
    UPDATE notes SET file_size = NULL, file_mtime_ns = NULL, file_ctime_ns = NULL,
        file_inode = NULL WHERE rowid = NEW.rowid;
END;
)sql";
constexpr const char* kDropFileTriggers = "DROP TRIGGER IF EXISTS notes_changed_unstamps;";

// Columns added after the first databases were made; on a current database each of
// these fails because the column exists, which is expected.
constexpr const char* kMigrations[] = {
    "ALTER TABLE notes ADD COLUMN favorite INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE notes ADD COLUMN pinned INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE notes ADD COLUMN position INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE notes ADD COLUMN kind TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE notes ADD COLUMN folder TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE notes ADD COLUMN file_size INTEGER",
    "ALTER TABLE notes ADD COLUMN file_mtime_ns INTEGER",
    "ALTER TABLE notes ADD COLUMN file_ctime_ns INTEGER",
    "ALTER TABLE notes ADD COLUMN file_inode INTEGER",
};

// What earlier versions kept apart: a table of file records and its triggers (the stamps
// are columns of the rows now). Nothing happens where they are gone already.
constexpr const char* kDropOldFileRecords =
    "DROP TRIGGER IF EXISTS notes_insert_unrecords; DROP TRIGGER IF EXISTS "
    "notes_update_unrecords; DROP TRIGGER IF EXISTS notes_delete_unrecords; "
    "DROP TABLE IF EXISTS note_files;";

// The page cache: 4 MiB in general, 32 MiB while a rebuild writes every row and index
// (pages are only held once read or written; lowering the size frees the rest).
constexpr const char* kCacheSize = "PRAGMA cache_size=-4096";
constexpr const char* kRebuildCacheSize = "PRAGMA cache_size=-32768";

constexpr const char* kRowColumns =
    "id, path, title, subject, tags_json, language, font, favorite, created_at, updated_at, "
    "kind, folder, pinned, position";

constexpr const char* kUpsertSql =
    "INSERT INTO notes (id, path, title, title_lower, subject, subject_lower, tags_json, "
    "language, font, favorite, created_at, updated_at, kind, folder, pinned, position, "
    "file_size, file_mtime_ns, file_ctime_ns, file_inode) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
    "?19, ?20) "
    "ON CONFLICT(id) DO UPDATE SET path=excluded.path, title=excluded.title, "
    "title_lower=excluded.title_lower, subject=excluded.subject, "
    "subject_lower=excluded.subject_lower, tags_json=excluded.tags_json, "
    "language=excluded.language, font=excluded.font, favorite=excluded.favorite, "
    "created_at=excluded.created_at, updated_at=excluded.updated_at, kind=excluded.kind, "
    "folder=excluded.folder, pinned=excluded.pinned, position=excluded.position, "
    "file_size=excluded.file_size, file_mtime_ns=excluded.file_mtime_ns, "
    "file_ctime_ns=excluded.file_ctime_ns, file_inode=excluded.file_inode";

// Text pieces joined into one string (SQL built from the fixed fragments below).
std::string join(std::initializer_list<std::string_view> parts) {
    std::string out;
    size_t n = 0;
    for (auto p : parts) n += p.size();
    out.reserve(n);
    for (auto p : parts) out.append(p.data(), p.size());
    return out;
}

}  // namespace

NoteIndex::NoteIndex(Database db)
    : db_(std::move(db)),
      mirror_(std::make_unique<NoteMirror>()),
      version_prefix_(new_uuid_v4().substr(0, 8)) {
    hook_mirror();
}

void NoteIndex::hook_mirror() {
    // A rolled-back transaction may take back rows the mirror already has.
    if (db_.handle()) {
        sqlite3_rollback_hook(
            db_.handle(), [](void* mirror) { static_cast<NoteMirror*>(mirror)->drop(); },
            mirror_.get());
    }
}

void NoteIndex::forget_statements() {
    statements_.clear();
    for (auto& st : fixed_) st.reset();
    for (auto& st : tag_inserts_) st.reset();
}

NoteIndex::FileLock& NoteIndex::FileLock::operator=(FileLock&& o) noexcept {
    if (this != &o) {
        if (fd >= 0) ::close(fd);
        fd = o.fd;
        o.fd = -1;
    }
    return *this;
}

NoteIndex::FileLock::~FileLock() {
    if (fd >= 0) ::close(fd);
}

NoteIndex::NoteIndex(NoteIndex&&) noexcept = default;

NoteIndex& NoteIndex::operator=(NoteIndex&&) noexcept = default;

NoteIndex::~NoteIndex() {
    // The mirror goes before the connection closes.
    if (db_.handle()) sqlite3_rollback_hook(db_.handle(), nullptr, nullptr);
}

std::string NoteIndex::version() const {
    return version_prefix_ + "-" + std::to_string(writes_);
}

const std::string* NoteIndex::kept_list(const std::string& version) const {
    // Every write clears the kept list, so a kept version is always the current one.
    return !kept_list_version_.empty() && kept_list_version_ == version ? &kept_list_ : nullptr;
}

void NoteIndex::note_write() {
    ++writes_;
    kept_list_.clear();
    kept_list_version_.clear();
}

bool NoteIndex::worth_keeping(const std::string& version) {
    if (version != this->version()) return false;  // written before a later change
    // A list is kept once it is asked for a second time at the same version: a single
    // caller (one command, or a window that sends the version it holds) never needs the
    // copy, which is as large as the answer.
    if (listed_version_ == version) return true;
    listed_version_ = version;
    return false;
}

void NoteIndex::keep_list(std::string version, std::string json) {
    if (version != this->version()) return;
    kept_list_version_ = std::move(version);
    kept_list_ = std::move(json);
}

namespace {

// A descriptor closed when it goes.
struct OpenFd {
    int fd = -1;
    ~OpenFd() {
        if (fd >= 0) ::close(fd);
    }
};

// The lock file of the index file `file`: every NoteIndex that has the index open holds a
// shared lock on it, and one that replaces the file holds it alone.
std::string lock_path(const std::string& file) { return file + ".lock"; }
// Where a rebuild writes a new index file before it is renamed into place.
std::string building_path(const std::string& file) { return file + "-building"; }

// A connection to the index file as every query and write uses it.
Result<Database> open_connection(const fs::path& file) {
    QN_TRY(Database db, Database::open(file));
    sqlite3_busy_timeout(db.handle(), 5000);
    QN_CHECK(db.exec("PRAGMA journal_mode=WAL"));
    QN_CHECK(db.exec("PRAGMA foreign_keys=ON"));
    // The index is a cache of the note files, rebuilt at every start: a commit need not
    // wait for the disk. WAL keeps the file consistent after a crash either way.
    QN_CHECK(db.exec("PRAGMA synchronous=NORMAL"));
    // A small page cache between rebuilds: lists and searches are answered from memory
    // (NoteMirror), and the pages a load reads once need not stay.
    QN_CHECK(db.exec(kCacheSize));
    // Reads copy pages into that cache rather than mapping the file: every mapped page
    // read would count in the process's memory for as long as the connection is open
    // (the whole index of a big folder after one list).
    (void)db.exec("PRAGMA mmap_size=0");
    // Sorting for ORDER BY and for building indexes stays in memory instead of temp files.
    (void)db.exec("PRAGMA temp_store=MEMORY");
    return db;
}

}  // namespace

Result<NoteIndex> NoteIndex::open(const fs::path& file) {
    FileLock lock;
    lock.fd = ::open(lock_path(file.native()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock.fd < 0) return Error::io(os_error_text(errno));
    // Alone with the index: what a rebuild killed part-way left goes.
    if (::flock(lock.fd, LOCK_EX | LOCK_NB) == 0) {
        (void)::unlink(building_path(file.native()).c_str());
    }
    // Waits while another process puts a rebuilt index in place.
    while (::flock(lock.fd, LOCK_SH) != 0) {
        if (errno != EINTR) return Error::io(os_error_text(errno));
    }
    QN_TRY(Database db, open_connection(file));
    NoteIndex index(std::move(db));
    index.lock_ = std::move(lock);
    index.file_ = file.native();
    QN_CHECK(index.apply_schema());
    return index;
}

Result<std::optional<Database>> NoteIndex::begin_apart() {
    if (lock_.fd < 0 || file_.empty()) return std::optional<Database>();
    // The only NoteIndex with the index open, in any process: no other connection can see
    // the file replaced. (Taking the lock alone may give up the shared one for a moment.)
    checkpoint_.wait();
    if (::flock(lock_.fd, LOCK_EX | LOCK_NB) != 0) {
        while (::flock(lock_.fd, LOCK_SH) != 0 && errno == EINTR) {
        }
        return std::optional<Database>();
    }
    auto fresh = [&]() -> Result<Database> {
        // What a rebuild killed part-way left.
        const std::string building = building_path(file_);
        if (::unlink(building.c_str()) != 0 && errno != ENOENT) {
            return Error::io(os_error_text(errno));
        }
        QN_TRY(Database db, Database::open(building));
        // Nothing reads the file before it is complete, and an incomplete one is never used:
        // no journal, no waiting for the disk, no locking calls.
        QN_CHECK(db.exec("PRAGMA page_size=8192"));
        QN_CHECK(db.exec("PRAGMA journal_mode=OFF"));
        QN_CHECK(db.exec("PRAGMA synchronous=OFF"));
        QN_CHECK(db.exec("PRAGMA locking_mode=EXCLUSIVE"));
        (void)db.exec("PRAGMA mmap_size=0");
        (void)db.exec("PRAGMA temp_store=MEMORY");
        QN_CHECK(db.exec(kSchema));
        for (const char* sql : kMigrations) (void)db.exec(sql);
        QN_CHECK(db.exec("CREATE INDEX IF NOT EXISTS idx_notes_folder ON notes(folder);"));
        return db;
    }();
    if (!fresh) {
        (void)::unlink(building_path(file_).c_str());
        (void)::flock(lock_.fd, LOCK_SH);
        return fresh.error();
    }
    forget_statements();
    return std::optional<Database>(std::move(*fresh));
}

Status NoteIndex::finish_apart(Database old, bool ok) {
    forget_statements();
    const std::string building = building_path(file_);
    Database written = std::move(db_);
    hook_mirror();
    written = Database();  // closed: complete on disk as far as the system is concerned
    Status put = [&]() -> Status {
        if (!ok) return {};
        // The old connection closes first (the last one of a log-journaled file removes its
        // log); a log or shared-memory file left over would otherwise be taken for the new
        // file's.
        old = Database();
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            const std::string leftover = file_ + suffix;
            if (::unlink(leftover.c_str()) != 0 && errno != ENOENT) {
                return Error::io(os_error_text(errno));
            }
        }
        // On the disk before it is the index: after a power cut the index is the old one
        // or the whole new one, never a new one with pages missing.
        {
            OpenFd written_fd{::open(building.c_str(), O_RDONLY | O_CLOEXEC)};
            if (written_fd.fd < 0 || ::fdatasync(written_fd.fd) != 0) {
                return Error::io(os_error_text(errno));
            }
        }
        if (::rename(building.c_str(), file_.c_str()) != 0) return Error::io(os_error_text(errno));
        return {};
    }();
    if (!ok || !put) (void)::unlink(building.c_str());
    if (old.handle()) {
        db_ = std::move(old);
    } else {
        auto reopened = open_connection(file_);
        if (reopened) db_ = std::move(*reopened);
        if (!reopened && put) put = reopened.error();
    }
    hook_mirror();
    while (::flock(lock_.fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    if (put && db_.handle()) put = apply_schema();
    return put;
}

Status NoteIndex::apply_schema() {
    QN_CHECK(db_.exec(kSchema));
    for (const char* sql : kMigrations) (void)db_.exec(sql);
    QN_CHECK(db_.exec(kDropOldFileRecords));
    QN_CHECK(db_.exec(kFileTriggers));
    QN_CHECK(db_.exec("CREATE INDEX IF NOT EXISTS idx_notes_folder ON notes(folder);"));
    return {};
}

Result<Statement*> NoteIndex::prepared(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        QN_TRY(Statement stmt, db_.prepare(sql));
        it = statements_.emplace(sql, std::make_unique<Statement>(std::move(stmt))).first;
    }
    (void)it->second->reset();
    return it->second.get();
}

// ---------------------------------------------------------------- writes

Result<Statement*> NoteIndex::fixed(Fixed which) {
    static const char* const sql[kFixedCount] = {
        "SAVEPOINT upsert_note",
        "RELEASE upsert_note",
        kUpsertSql,
        "DELETE FROM note_tags WHERE note_id = ?1",
    };
    auto& slot = fixed_[which];
    if (!slot) {
        QN_TRY(Statement stmt, db_.prepare(sql[which]));
        slot = std::make_unique<Statement>(std::move(stmt));
    }
    (void)slot->reset();
    return slot.get();
}

Result<Statement*> NoteIndex::tag_insert(size_t rows) {
    auto& slot = tag_inserts_[rows - 1];
    if (!slot) {
        // "INSERT INTO note_tags (note_id, tag, tag_lower) VALUES (?1, ?2, ?3)", with as
        // many rows as asked for, all of the same note.
        std::string sql = "INSERT INTO note_tags (note_id, tag, tag_lower) VALUES ";
        for (size_t i = 0; i < rows; ++i) {
            if (i) sql += ", ";
            sql += "(?1, ?" + std::to_string(2 + 2 * i) + ", ?" + std::to_string(3 + 2 * i) + ")";
        }
        QN_TRY(Statement stmt, db_.prepare(sql));
        slot = std::make_unique<Statement>(std::move(stmt));
    }
    (void)slot->reset();
    return slot.get();
}

Status NoteIndex::upsert(const NoteSummary& row) {
    note_write();
    return upsert_row(row, true);
}

Status NoteIndex::upsert_row(const NoteSummary& row, bool clear_tags) {
    // The row and its tags change together: a savepoint nests inside any transaction
    // and is a transaction of its own otherwise.
    QN_TRY(Statement * begin, fixed(kSavepoint));
    QN_CHECK(begin->run());
    Status s = write_row(row, clear_tags);
    if (!s) {
        mirror_->drop();
        (void)db_.exec("ROLLBACK TO upsert_note");
        (void)db_.exec("RELEASE upsert_note");
        return s;
    }
    QN_TRY(Statement * release, fixed(kRelease));
    Status released = release->run();
    if (!released) mirror_->drop();
    return released;
}

Status NoteIndex::write_row(const NoteSummary& row, bool clear_tags, const FileStamp* stamp) {
    const int64_t before = sqlite3_total_changes64(db_.handle());
    // Every text bound below outlives the statement's run, so none is copied.
    const LowerForms lower = LowerForms::of(row);
    const std::string tags_json = tags_to_json(row.tags);
    QN_TRY(Statement * up, fixed(kUpsert));
    up->bind_static(1, row.id)
        .bind_static(2, row.path)
        .bind_static(3, row.title)
        .bind_static(4, lower.title)
        .bind_static(5, row.subject)
        .bind_static(6, lower.subject)
        .bind_static(7, tags_json)
        .bind_static(8, row.language)
        .bind_static(9, row.font)
        .bind(10, int64_t{row.favorite})
        .bind_static(11, row.created_at)
        .bind_static(12, row.updated_at)
        .bind_static(13, row.kind)
        .bind_static(14, row.folder)
        .bind(15, int64_t{row.pinned})
        .bind(16, row.position);
    if (stamp) {
        up->bind(17, stamp->size).bind(18, stamp->mtime_ns).bind(19, stamp->ctime_ns);
        up->bind(20, stamp->inode);
    } else {
        for (int i = 17; i <= 20; ++i) up->bind_null(i);
    }
    QN_CHECK(up->run());
    if (clear_tags) {
        QN_TRY(Statement * del, fixed(kDeleteTags));
        del->bind_static(1, row.id);
        QN_CHECK(del->run());
    }
    // The tag rows, in order, a few to a statement: one row per statement would cost a
    // statement run per tag.
    const std::vector<std::string>& tags = lower.trimmed_tags;
    for (size_t from = 0; from < tags.size(); from += kTagsPerInsert) {
        const size_t n = std::min(kTagsPerInsert, tags.size() - from);
        QN_TRY(Statement * ins, tag_insert(n));
        ins->bind_static(1, row.id);
        for (size_t i = 0; i < n; ++i) {
            ins->bind_static(static_cast<int>(2 + 2 * i), tags[from + i])
                .bind_static(static_cast<int>(3 + 2 * i), lower.tags[from + i]);
        }
        QN_CHECK(ins->run());
    }
    mirror_->put(row, tags_json, lower, before, sqlite3_total_changes64(db_.handle()),
                 !clear_tags);
    return {};
}

Status NoteIndex::remove(std::string_view id) {
    note_write();
    const int64_t before = sqlite3_total_changes64(db_.handle());
    QN_TRY(Statement * tags, prepared("DELETE FROM note_tags WHERE note_id = ?1"));
    tags->bind(1, id);
    if (Status s = tags->run(); !s) {
        mirror_->drop();
        return s;
    }
    QN_TRY(Statement * note, prepared("DELETE FROM notes WHERE id = ?1"));
    note->bind(1, id);
    Status removed = note->run();
    if (removed) {
        mirror_->erase(id, before, sqlite3_total_changes64(db_.handle()));
    } else {
        mirror_->drop();
    }
    return removed;
}

Result<std::optional<std::string>> NoteIndex::lookup_path(std::string_view id) {
    QN_TRY(Statement * stmt, prepared("SELECT path FROM notes WHERE id = ?1"));
    stmt->bind(1, id);
    QN_TRY(bool row, stmt->step());
    std::optional<std::string> path;
    if (row) path = stmt->text(0);
    (void)stmt->reset();
    return path;
}

namespace {

// Whether a path's extension is exactly `.md`: its file name ends in ".md" after at least
// one other character, as a file named ".md" has no extension (std::filesystem's rule,
// without building the path's parts).
bool has_md_extension(std::string_view path) {
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.size() > 3 && name.ends_with(".md");
}

// The note files of a folder and the lines about entries left out.
struct NoteListing {
    std::vector<std::string> paths;
    std::string problems;
    size_t prefix_size = 0;  // of the folder's part of every path, slash included
    std::vector<std::string> temp_names;  // names of write_file_atomic's temporary files
};

// The paths of the entries directly inside `dir` whose extension is `.md`, in listing
// order, each written as the folder's path joined with the entry's name. Folders are
// passed over; pipes, sockets and devices, and names that are not UTF-8 text (they could
// be listed but not named again in a command) are left out with a line. Read with the
// system's own directory calls: a path object per entry, with its parts split out, would
// cost more than the listing.
Result<NoteListing> list_note_files(const fs::path& dir) {
    std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(dir.c_str()), &::closedir);
    if (!handle) return Error::io(os_error_text(errno));
    std::string prefix = dir.native();
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    NoteListing out;
    out.prefix_size = prefix.size();
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(handle.get());
        if (!entry) {
            if (errno != 0) return Error::io(os_error_text(errno));
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!has_md_extension(name)) {
            if (is_temp_file_name(name)) out.temp_names.emplace_back(name);
            continue;
        }
        std::string path = prefix;
        path += name;
        if (entry->d_type == DT_DIR) continue;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        }
        if (!is_valid_utf8(name)) {
            out.problems += "Skipping " + utf8_lossy(path) + ": The file name is not UTF-8 text.\n";
            continue;
        }
        if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
            out.problems += "Skipping " + path + ": This is not a regular file.\n";
            continue;
        }
        out.paths.push_back(std::move(path));
    }
    return out;
}

constexpr int64_t kNanos = 1'000'000'000;

// The stamp of a regular file (not followed through a link: a link's target can change
// without the link changing, so linked notes are always read).
// The name is taken relative to the open folder `dir`, so only its last part is looked up.
FileStamp stamp_from(const struct stat& st) {
    FileStamp s;
    s.size = static_cast<int64_t>(st.st_size);
    s.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * kNanos + st.st_mtim.tv_nsec;
    s.ctime_ns = static_cast<int64_t>(st.st_ctim.tv_sec) * kNanos + st.st_ctim.tv_nsec;
    s.inode = static_cast<int64_t>(st.st_ino);
    return s;
}

std::optional<FileStamp> stamp_of(int dir, const char* name) {
    struct stat st {};
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return stamp_from(st);
}

// What reading one note file gave: its index row, or the line to report instead; and the
// file's stamp taken before it was read, when asked for.
struct FileOutcome {
    std::optional<NoteSummary> row;
    std::string problem;
    std::optional<FileStamp> stamp;
};

// Reads the note file `path`, named `name` in the open notes folder `dir`; with
// `want_stamp`, its stamp is taken from the file as opened, before it is read.
FileOutcome read_for_index(const std::string& path, const RegularFileRules& rules, int dir,
                           const char* name, bool want_stamp) {
    FileOutcome out;
    struct stat opened {};
    auto text = read_regular_file_status(dir, name, rules, want_stamp ? &opened : nullptr);
    if (want_stamp && S_ISREG(opened.st_mode)) out.stamp = stamp_from(opened);
    if (!text && text.error().kind() == Error::Kind::Validation) {
        out.problem = "Skipping " + path + ": " + text.error().message() + '\n';
    } else if (!text) {
        out.problem = "Cannot read " + path + ": " + text.error().detail() + '\n';
    } else if (!is_valid_utf8(*text)) {
        out.problem = "Cannot read " + path + ": stream did not contain valid UTF-8\n";
    } else if (auto meta = parse_note_frontmatter(*text); !meta) {
        out.problem = "Skipping " + path + ": " + meta.error().message() + '\n';
    } else if (trim(meta->id).empty()) {
        out.problem = "Skipping " + path + ": note has no id.\n";
    } else {
        out.row = summary_of(std::move(*meta), utf8_lossy(path));
    }
    return out;
}

// Reads and parses note files in chunks, in listing order, on helper threads and on the
// thread that takes the outcomes, so that reading overlaps with writing the index. Helpers
// stay at most kAhead chunks ahead of the chunk being taken, so the outcomes waiting to be
// written never hold more than a few thousand rows, kept in a ring of chunk slots.
class ChunkedReader {
  public:
    static constexpr size_t kChunk = 128;
    static constexpr size_t kAhead = 32;

    // The files are read by name in the open folder `dir`, whose part of each path is
    // `prefix_size` long; with `stamps`, each file's stamp is taken before it is read.
    ChunkedReader(const std::vector<std::string>& paths, const RegularFileRules& rules,
                  int dir, size_t prefix_size, bool stamps)
        : paths_(paths),
          rules_(rules),
          dir_(dir),
          stamps_(stamps),
          prefix_size_(prefix_size),
          chunks_((paths.size() + kChunk - 1) / kChunk),
          ring_(std::max<size_t>(1, std::min(chunks_, kAhead + 2))),
          outcomes_(ring_ * kChunk),
          done_(chunks_, 0) {
        // The taking thread reads too, so one thread fewer is started.
        const size_t helpers =
            std::min<size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u) - 1,
                             chunks_ > 0 ? chunks_ - 1 : 0);
        for (size_t t = 0; t < helpers; ++t) {
            threads_.emplace_back([this] {
                while (read_next(true)) {
                }
            });
        }
    }
    ~ChunkedReader() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        room_.notify_all();
        for (auto& t : threads_) t.join();
    }
    ChunkedReader(const ChunkedReader&) = delete;
    ChunkedReader& operator=(const ChunkedReader&) = delete;

    size_t chunks() const { return chunks_; }

    // The outcomes of chunk `k`; while it is still being read, reads chunks nobody has
    // claimed yet. The outcomes of earlier chunks are no longer needed.
    std::span<FileOutcome> take(size_t k) {
        {
            std::lock_guard lock(mutex_);
            taken_ = k;
        }
        room_.notify_all();
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (done_[k]) break;
            }
            // Only a chunk up to `k` is claimed here; a later one would be read ahead by the
            // thread that is waiting for `k`.
            if (next_.load() > k || !read_next(false)) {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return done_[k] != 0; });
                break;
            }
        }
        const size_t from = k * kChunk;
        return {slot(k), std::min(paths_.size(), from + kChunk) - from};
    }

  private:
    bool read_next(bool helper) {
        size_t c;
        {
            std::unique_lock lock(mutex_);
            if (helper) {
                room_.wait(lock, [&] { return stop_ || next_.load() < taken_ + kAhead; });
            }
            if (stop_) return false;
            c = next_.fetch_add(1);
        }
        if (c >= chunks_) return false;
        const size_t from = c * kChunk, to = std::min(paths_.size(), from + kChunk);
        FileOutcome* out = slot(c);
        for (size_t i = from; i < to; ++i) {
            out[i - from] = read_for_index(paths_[i], rules_, dir_,
                                           paths_[i].c_str() + prefix_size_, stamps_);
        }
        {
            std::lock_guard lock(mutex_);
            done_[c] = 1;
        }
        ready_.notify_all();
        return true;
    }

    // Where chunk `c` is read to. A helper claims a chunk at most kAhead past the one being
    // taken (the taking thread at most one more), so the chunks in use never share a slot.
    FileOutcome* slot(size_t c) { return outcomes_.data() + (c % ring_) * kChunk; }

    const std::vector<std::string>& paths_;
    const RegularFileRules rules_;
    const int dir_;
    const bool stamps_;
    const size_t prefix_size_;
    const size_t chunks_;
    const size_t ring_;
    std::vector<FileOutcome> outcomes_;
    std::vector<char> done_;  // under mutex_
    std::atomic<size_t> next_{0};
    bool stop_ = false;   // under mutex_
    size_t taken_ = 0;    // under mutex_: the chunk being taken
    std::mutex mutex_;
    std::condition_variable ready_;  // a chunk is done
    std::condition_variable room_;   // the chunk being taken moved on
    std::vector<std::thread> threads_;
};

}  // namespace

// ---------------------------------------------------------------- rows kept across starts

namespace {

int64_t now_ns() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * kNanos + ts.tv_nsec;
}

// Whether a stamp taken at `scan_ns` vouches for what was read: the file's times must be
// in nanoseconds (a file system that keeps whole seconds could hide an edit within the
// second) and older than the scan by more than the system clock's tick (an edit right
// after the stamp was taken could otherwise keep the same times).
bool settled(const FileStamp& s, int64_t scan_ns) {
    constexpr int64_t kSettle = 100'000'000;  // 100 ms
    if (s.ctime_ns % kNanos == 0) return false;
    return std::max(s.mtime_ns, s.ctime_ns) < scan_ns - kSettle;
}

// The version of the rows kept for files: rows read by another version of the reader may
// differ from what this one reads.
std::string files_format() {
    return std::string("2 ") + QN_VERSION;
}

// The recorded files whose rows the index holds as read from them, ordered by inode so that
// a file's record is found by its stamp without hashing every path. Paths and ids are the
// mirror's own texts, kept alive by `owner`.
class KnownFiles {
  public:
    bool empty() const { return files_.empty(); }
    void hold(std::shared_ptr<const void> owner) { owner_ = std::move(owner); }
    void add(std::string_view path, std::string_view id, const FileStamp& stamp) {
        files_.push_back({stamp, path, id});
    }
    void sort() {
        std::sort(files_.begin(), files_.end(), [](const File& a, const File& b) {
            return a.stamp.inode < b.stamp.inode;
        });
    }
    // The note id recorded for the file at `path` when its stamp is `stamp`; empty when
    // there is none. Valid while this lives.
    std::string_view find(std::string_view path, const FileStamp& stamp) const {
        auto it = std::lower_bound(
            files_.begin(), files_.end(), stamp.inode,
            [](const File& k, int64_t inode) { return k.stamp.inode < inode; });
        for (; it != files_.end() && it->stamp.inode == stamp.inode; ++it) {
            if (it->stamp == stamp && it->path == path) return it->id;
        }
        return {};
    }

  private:
    struct File {
        FileStamp stamp;
        std::string_view path, id;
    };
    std::vector<File> files_;
    std::shared_ptr<const void> owner_;
};

Result<int64_t> schema_version(Database& db) {
    QN_TRY(Statement st, db.prepare("PRAGMA schema_version"));
    QN_TRY(bool row, st.step());
    return row ? st.integer(0) : int64_t{-1};
}

Result<std::string> meta_value(Database& db, std::string_view key) {
    QN_TRY(Statement st, db.prepare("SELECT value FROM index_meta WHERE key = ?1"));
    st.bind(1, key);
    QN_TRY(bool row, st.step());
    return row ? st.text(0) : std::string();
}

// Whether the file records can be trusted: not when the index was written by another
// version, or when its schema changed since (another version rebuilt it, and may have
// changed rows without keeping these records).
Result<bool> files_recorded(Database& db) {
    QN_TRY(std::string format, meta_value(db, "files_format"));
    QN_TRY(std::string schema, meta_value(db, "files_schema"));
    QN_TRY(int64_t version, schema_version(db));
    return format == files_format() && schema == std::to_string(version);
}

// The files whose rows `mirror` (loaded) holds as read from them: the rows with a stamp,
// read front to back and matched with the mirror's rows in memory.
Result<KnownFiles> known_files(Database& db, NoteMirror& mirror) {
    KnownFiles out;
    out.hold(mirror.owner());
    QN_TRY(Statement st, db.prepare("SELECT path, id, file_size, file_mtime_ns, file_ctime_ns, "
                                    "file_inode FROM notes WHERE file_inode IS NOT NULL"));
    for (;;) {
        QN_TRY(bool row, st.step());
        if (!row) break;
        const std::string_view path = st.text_view(0), id = st.text_view(1);
        const auto held = mirror.held(id);
        if (!held || held->path != path) continue;
        out.add(held->path, held->id, {st.integer(2), st.integer(3), st.integer(4), st.integer(5)});
    }
    out.sort();
    return out;
}

// Records the version that wrote the stamps of the rows, and the schema they were written in.
Status record_format(Database& db) {
    QN_TRY(int64_t version, schema_version(db));
    QN_TRY(Statement meta,
           db.prepare("INSERT OR REPLACE INTO index_meta (key, value) VALUES (?1, ?2)"));
    auto put = [&](const char* key, const std::string& value) -> Status {
        (void)meta.reset();
        meta.bind(1, key).bind(2, value);
        return meta.run();
    };
    QN_CHECK(put("files_format", files_format()));
    QN_CHECK(put("files_schema", std::to_string(version)));
    return {};
}

// What the mirror follows, as the connection is now.
Result<NoteMirror::State> mirror_state(Database& db) {
    NoteMirror::State now{sqlite3_total_changes64(db.handle()), -1};
    QN_TRY(Statement version, db.prepare("PRAGMA data_version"));
    QN_TRY(bool has_version, version.step());
    if (has_version) now.data_version = version.integer(0);
    return now;
}

// A descriptor closed when it goes.
struct OpenDir {
    int fd = -1;
    ~OpenDir() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

Result<size_t> NoteIndex::rebuild(const fs::path& notes_dir, std::ostream& err,
                                  RebuildMode mode, TempSweep* sweep) {
    note_write();
    // At a start the mirror is filled as the rows are written (or loaded with the rows
    // kept), so a list after the rebuild reads nothing back.
    mirror_->drop();
    reused_rows_ = 0;
    std::error_code ec;
    fs::create_directories(notes_dir, ec);
    if (ec) return Error::io(os_error_text(ec.value()));

    const bool reuse = mode == RebuildMode::ReuseUnchanged;
    bool recorded = false;
    if (reuse) {
        QN_TRY(recorded, files_recorded(db_));
    }
    const int64_t scan_ns = now_ns();

    // The `.md` files directly inside the folder, in listing order, and, when there are
    // records to compare with, the stamp of each (taken before any is read, so a change
    // after that shows at the next start). Listed on a thread of its own while the rows
    // and the records are read. Nothing in the index has changed yet, so a listing failure
    // leaves it as it was.
    Result<NoteListing> listed = Error::other("not listed");
    std::vector<std::optional<FileStamp>> stamps;
    KnownFiles known;
    {
        std::jthread lister([&] {
            listed = list_note_files(notes_dir);
            if (!listed || !recorded) return;
            OpenDir dir{::open(notes_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
            if (dir.fd < 0) {
                listed = Error::io(os_error_text(errno));
                return;
            }
            stamps.resize(listed->paths.size());
            for (size_t i = 0; i < stamps.size(); ++i) {
                stamps[i] = stamp_of(dir.fd, listed->paths[i].c_str() + listed->prefix_size);
            }
        });
        if (recorded) {
            Status loaded = [&]() -> Status {
                QN_TRY(NoteMirror::State now, mirror_state(db_));
                QN_CHECK(mirror_->load(db_, now));
                QN_TRY(known, known_files(db_, *mirror_));
                return {};
            }();
            if (!loaded) {
                lister.join();
                mirror_->drop();
                return loaded.error();
            }
        }
    }
    if (!listed) return listed.error();
    const NoteListing& listing = *listed;
    err << listing.problems;
    if (sweep) sweep->removed += remove_stale_temp_files(notes_dir, listing.temp_names, sweep->min_age);
    const std::vector<std::string>& paths = listing.paths;
    const RegularFileRules rules = note_file_rules(notes_dir.c_str());

    // A file whose stamp is the one recorded with its row keeps the row.
    std::vector<std::string_view> kept_id(reuse ? paths.size() : 0);
    size_t kept = 0;
    if (!known.empty()) {
        for (size_t i = 0; i < paths.size(); ++i) {
            if (!stamps[i]) continue;
            kept_id[i] = known.find(paths[i], *stamps[i]);
            if (!kept_id[i].empty()) ++kept;
        }
    }
    // The folder the files are read from by name. Without stamps from the listing, the
    // readers take them.
    OpenDir dir{::open(notes_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) return Error::io(os_error_text(errno));
    const bool readers_stamp = reuse && !recorded;
    // The stamp a row read from the `i`th file keeps, when it can vouch for the row at the
    // next start: the listing's, or else the one its reader took.
    auto stamp_for = [&](size_t i, const std::optional<FileStamp>& read) -> const FileStamp* {
        if (!reuse) return nullptr;
        const std::optional<FileStamp>& s = recorded ? stamps[i] : read;
        return s && settled(*s, scan_ns) ? &*s : nullptr;
    };

    const bool whole = kept == 0 || kept * 2 < paths.size();
    // A rebuild that writes every row writes a new database file when it can.
    std::optional<Database> apart_from;
    if (whole) {
        QN_TRY(std::optional<Database> fresh, begin_apart());
        if (fresh) {
            apart_from = std::move(db_);
            db_ = std::move(*fresh);
            hook_mirror();
        }
    }
    (void)db_.exec("PRAGMA foreign_keys=OFF");
    (void)db_.exec("PRAGMA wal_autocheckpoint=0");
    (void)db_.exec(kRebuildCacheSize);
    size_t count = 0;
    Status st;
    if (whole) {
        // Files are read and parsed on other threads while this one writes the rows, in
        // listing order. Every row is written anew, each tag row after its note's row, so
        // the foreign key holds by construction; with the checks off SQLite empties both
        // tables at once instead of row by row. They are back on before anyone else uses
        // the connection. In place, the rebuild writes the whole index into the log; copying
        // it into the database file happens in the background afterwards instead of inside
        // the commit. Written apart, there is no log: the new file is written once.
        ChunkedReader reader(paths, rules, dir.fd, listing.prefix_size, readers_stamp);
        st = in_transaction(db_, [&]() -> Status {
            // The secondary indexes are built once after the rows are in, which is much
            // cheaper than keeping them current row by row. The transaction makes this
            // invisible to any other reader.
            QN_CHECK(
                db_.exec("DROP INDEX IF EXISTS idx_note_tags_lower; DROP INDEX IF EXISTS "
                         "idx_note_tags_note; DROP INDEX IF EXISTS idx_notes_subject_lower; "
                         "DROP INDEX IF EXISTS idx_notes_folder;"));
            QN_CHECK(db_.exec(kDropFileTriggers));
            QN_CHECK(db_.exec("DELETE FROM note_tags"));
            QN_CHECK(db_.exec("DELETE FROM notes"));
            // A start fills the mirror as it writes, so that its first list reads nothing
            // back; a rebuild asked for later leaves that to the next query.
            if (reuse) mirror_->begin_fill();
            // Rows are written without a savepoint each (that would double the statements of
            // every row); a row that fails half-way is taken out whole instead.
            auto write = [&](size_t i, const NoteSummary& row, bool repeated,
                             const std::optional<FileStamp>& stamp) {
                Status up = write_row(row, repeated, stamp_for(i, stamp));
                if (!up) {
                    (void)remove(row.id);
                    err << "Skipping " << row.path << ": index error: " << up.error().message()
                        << '\n';
                    return;
                }
                ++count;
            };
            // A second file with an id already written replaces that row once the indexes
            // exist (its old tags are then found through the index); kept in listing order,
            // so the file listed last still wins.
            std::unordered_set<std::string> written;
            struct Repeat {
                size_t at;
                NoteSummary row;
                std::optional<FileStamp> stamp;
            };
            std::vector<Repeat> repeats;
            for (size_t k = 0; k < reader.chunks(); ++k) {
                size_t i = k * ChunkedReader::kChunk;
                for (FileOutcome& o : reader.take(k)) {
                    if (!o.row) {
                        err << o.problem;
                    } else if (!written.insert(o.row->id).second) {
                        repeats.push_back({i, std::move(*o.row), o.stamp});
                    } else {
                        write(i, *o.row, false, o.stamp);
                    }
                    o = FileOutcome{};
                    ++i;
                }
            }
            QN_CHECK(db_.exec(
                "CREATE INDEX IF NOT EXISTS idx_note_tags_lower ON note_tags(tag_lower);"
                "CREATE INDEX IF NOT EXISTS idx_note_tags_note ON note_tags(note_id);"
                "CREATE INDEX IF NOT EXISTS idx_notes_subject_lower ON notes(subject_lower);"
                "CREATE INDEX IF NOT EXISTS idx_notes_folder ON notes(folder);"));
            for (const Repeat& r : repeats) write(r.at, r.row, true, r.stamp);
            QN_CHECK(db_.exec(kFileTriggers));
            if (reuse) QN_CHECK(record_format(db_));
            return {};
        });
        if (apart_from) {
            // The rows are the new file's: settled on the connection that replaces it.
            Status finished = finish_apart(std::move(*apart_from), st.ok());
            if (st) st = finished;
        }
    } else {
        // Most rows stay: only the other files are read, the rows no file gives any more
        // go, and what is left is what a full rebuild would have written. The mirror holds
        // the rows as loaded and follows every change.
        std::vector<std::string> to_read;
        std::vector<size_t> read_at;
        for (size_t i = 0; i < paths.size(); ++i) {
            if (kept_id[i].empty()) {
                to_read.push_back(paths[i]);
                read_at.push_back(i);
            }
        }
        ChunkedReader reader(to_read, rules, dir.fd, listing.prefix_size, false);
        mirror_->follow_all();
        st = in_transaction(db_, [&]() -> Status {
            // Nothing to read and no other row: the index is as the files are. (Each kept
            // row has an id of its own, as only the row of its id names its file.)
            if (to_read.empty() && mirror_->rows() == kept) {
                count = kept;
                return {};
            }
            std::vector<FileOutcome> read;
            read.reserve(to_read.size());
            for (size_t k = 0; k < reader.chunks(); ++k) {
                for (FileOutcome& o : reader.take(k)) read.push_back(std::move(o));
            }
            // The id each file gives, and the file each id's row comes from: the one listed
            // last, as in a full rebuild.
            std::vector<std::string_view> id_of(kept_id);
            std::vector<NoteSummary*> row_of(paths.size(), nullptr);
            for (size_t r = 0; r < read.size(); ++r) {
                if (!read[r].row) {
                    err << read[r].problem;
                    continue;
                }
                row_of[read_at[r]] = &*read[r].row;
                id_of[read_at[r]] = read[r].row->id;
            }
            std::unordered_map<std::string_view, size_t> source;
            for (size_t i = 0; i < paths.size(); ++i) {
                if (id_of[i].empty()) continue;
                source.insert_or_assign(id_of[i], i);
                ++count;
            }
            // Rows of notes that no file gives any more.
            std::vector<std::string> gone;
            {
                QN_TRY(Statement ids, db_.prepare("SELECT id FROM notes"));
                for (;;) {
                    QN_TRY(bool row, ids.step());
                    if (!row) break;
                    if (!source.contains(ids.text_view(0))) gone.push_back(ids.text(0));
                }
            }
            for (const std::string& id : gone) {
                for (const char* sql : {"DELETE FROM note_tags WHERE note_id = ?1",
                                        "DELETE FROM notes WHERE id = ?1"}) {
                    QN_TRY(Statement* del, prepared(sql));
                    del->bind_static(1, id);
                    QN_CHECK(del->run());
                }
                mirror_->erase(id, 0, 0);
            }
            // The rows read anew, in listing order; the ones that lose to a file listed
            // later are not written at all.
            for (size_t i = 0; i < paths.size(); ++i) {
                if (!row_of[i] || source.at(row_of[i]->id) != i) continue;
                const NoteSummary& row = *row_of[i];
                if (Status up = write_row(row, true, stamp_for(i, std::nullopt)); !up) {
                    (void)remove(row.id);
                    err << "Skipping " << row.path << ": index error: " << up.error().message()
                        << '\n';
                    --count;
                    continue;
                }
            }
            QN_CHECK(record_format(db_));
            return {};
        });
        if (st) reused_rows_ = kept;
    }
    Status fk = db_.exec("PRAGMA foreign_keys=ON");
    (void)db_.exec("PRAGMA wal_autocheckpoint=1000");
    (void)db_.exec(kCacheSize);
    if (st && fk) {
        // The rows held are now the table's.
        if (auto now = mirror_state(db_)) {
            mirror_->settle(*now);
        } else {
            mirror_->drop();
        }
    } else {
        mirror_->drop();
    }
    // The file texts, rows and statements of the rebuild were freed, much of it on the
    // readers' threads, whose memory the allocator would otherwise keep for them.
    ::malloc_trim(0);
    if (const char* file = sqlite3_db_filename(db_.handle(), "main");
        !apart_from && file && *file) {
        checkpoint_.start(file);
    }
    if (!st) return st.error();
    if (!fk) return fk.error();
    return count;
}

// ---------------------------------------------------------------- queries

Result<std::vector<NoteSummary>> NoteIndex::search(std::string_view text,
                                                   const std::vector<std::string>& tags,
                                                   const std::vector<std::string>& subjects) {
    QN_TRY(RowSet rows, search_rows(text, tags, subjects));
    return rows.summaries();
}

Result<RowSet> NoteIndex::search_rows(std::string_view text, const std::vector<std::string>& tags,
                                      const std::vector<std::string>& subjects) {
    auto clean = [](const std::vector<std::string>& in) {
        std::vector<std::string> out;
        for (const auto& v : in) {
            std::string t = unicode_lower(trim(v));
            if (!t.empty()) out.push_back(std::move(t));
        }
        return out;
    };
    SearchTerms terms{unicode_lower(trim(text)), clean(tags), clean(subjects)};
    // The notes whose title, subject or one tag contains the text (all lower-cased) and
    // that have, for each subject and each tag asked for, a subject or a tag containing it.
    // Exact matches rank: the title equal to the text earns 4, the subject or a tag equal
    // to it 2 each, each subject or tag asked for that matches exactly 3. Ranked answers
    // are ordered by those points, then newest first, then title ignoring case; the plain
    // list puts favorites first instead of points. The rows are matched in memory.
    // What the mirror follows: this connection's count of changed rows, and the data
    // version, which commits of other connections change.
    NoteMirror::State now{sqlite3_total_changes64(db_.handle()), -1};
    QN_TRY(Statement * version, prepared("PRAGMA data_version"));
    QN_TRY(bool has_version, version->step());
    if (has_version) now.data_version = version->integer(0);
    (void)version->reset();
    if (!mirror_->current(now)) QN_CHECK(mirror_->load(db_, now));
    return mirror_->search(terms);
}

Result<std::vector<std::string>> NoteIndex::subjects() {
    QN_TRY(Statement * stmt, prepared("SELECT DISTINCT subject FROM notes WHERE subject <> '' "
                                      "ORDER BY subject COLLATE NOCASE"));
    std::vector<std::string> out;
    for (;;) {
        QN_TRY(bool row, stmt->step());
        if (!row) break;
        out.push_back(stmt->text(0));
    }
    (void)stmt->reset();
    return out;
}

Result<std::vector<NoteSummary>> NoteIndex::folder_pages(std::string_view folder) {
    QN_TRY(Statement * stmt,
           prepared(join({"SELECT ", kRowColumns,
                          " FROM notes WHERE folder = ?1 AND kind <> 'folder' ORDER BY pinned "
                          "DESC, (position = 0) ASC, position ASC, created_at ASC, title COLLATE "
                          "NOCASE ASC"})));
    stmt->bind(1, folder);
    QN_TRY(RowSet rows, RowSet::read(*stmt, RowSet::Order::AsQueried));
    return rows.summaries();
}

}  // namespace qn::notes
