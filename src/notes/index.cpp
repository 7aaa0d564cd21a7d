// The search index over SQLite: schema and migrations, upserts, the rebuild from the
// note files, the ranked search, subjects and notebook pages. Every statement is
// prepared once and kept; user text only ever reaches SQL as a bound parameter, and LIKE
// patterns escape their wildcards.
#include "notes/index.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "util/atomic_file.h"
#include "util/json.h"

namespace qn::notes {

namespace fs = std::filesystem;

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

// Tags as read back from `tags_json`: a JSON array of strings, otherwise no tags.
// Arrays of plain strings are read directly; anything else goes through the JSON reader.
std::vector<std::string> tags_from_json(const std::string& text) {
    std::vector<std::string> out;
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        const size_t end = text.size() - 1;
        size_t i = 1;
        if (i == end) return out;
        for (;;) {
            if (text[i] != '"') break;
            size_t j = i + 1;
            while (j < end && text[j] != '"' && text[j] != '\\' &&
                   static_cast<unsigned char>(text[j]) >= 0x20) {
                ++j;
            }
            if (j >= end || text[j] != '"') break;
            out.emplace_back(text, i + 1, j - i - 1);
            i = j + 1;
            if (i == end) return out;
            if (text[i] != ',') break;
            ++i;
        }
        out.clear();
    }
    auto parsed = parse_json_strict(text);
    if (!parsed || !parsed->is_array()) return {};
    for (const auto& v : *parsed) {
        if (!v.is_string()) return {};
        out.push_back(v.get<std::string>());
    }
    return out;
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

NoteSummary summary_of(const Note& note) {
    const Frontmatter& m = note.meta;
    NoteSummary s;
    s.id = m.id;
    s.title = m.title;
    s.subject = m.subject;
    s.tags = m.tags;
    s.kind = m.kind;
    s.folder = m.folder;
    s.language = m.language;
    s.font = m.font;
    s.favorite = m.favorite;
    s.pinned = m.pinned;
    s.position = m.position;
    s.created_at = normalize_timestamp(m.created_at);
    s.updated_at = normalize_timestamp(m.updated_at);
    s.path = path_text(note.path);
    return s;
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
    updated_at TEXT NOT NULL DEFAULT ''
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
)sql";

// Columns added after the first databases were made; on a current database each of
// these fails because the column exists, which is expected.
constexpr const char* kMigrations[] = {
    "ALTER TABLE notes ADD COLUMN favorite INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE notes ADD COLUMN pinned INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE notes ADD COLUMN position INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE notes ADD COLUMN kind TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE notes ADD COLUMN folder TEXT NOT NULL DEFAULT ''",
};

constexpr const char* kRowColumns =
    "id, path, title, subject, tags_json, language, font, favorite, created_at, updated_at, "
    "kind, folder, pinned, position";

constexpr const char* kUpsertSql =
    "INSERT INTO notes (id, path, title, title_lower, subject, subject_lower, tags_json, "
    "language, font, favorite, created_at, updated_at, kind, folder, pinned, position) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16) "
    "ON CONFLICT(id) DO UPDATE SET path=excluded.path, title=excluded.title, "
    "title_lower=excluded.title_lower, subject=excluded.subject, "
    "subject_lower=excluded.subject_lower, tags_json=excluded.tags_json, "
    "language=excluded.language, font=excluded.font, favorite=excluded.favorite, "
    "created_at=excluded.created_at, updated_at=excluded.updated_at, kind=excluded.kind, "
    "folder=excluded.folder, pinned=excluded.pinned, position=excluded.position";

// Text pieces joined into one string (SQL built from the fixed fragments below).
std::string join(std::initializer_list<std::string_view> parts) {
    std::string out;
    size_t n = 0;
    for (auto p : parts) n += p.size();
    out.reserve(n);
    for (auto p : parts) out.append(p.data(), p.size());
    return out;
}

// "The note has a tag that …" is asked in one of two equivalent forms. Membership in the
// set of notes with such a tag lets SQLite build the set once per query (exact tags come
// straight from the tag index); a correlated EXISTS probes note_tags per row and is cheaper
// once other filters have narrowed the rows. Both select exactly the same notes.
constexpr const char* kTagSubquery =
    "(notes.id IN (SELECT nt.note_id FROM note_tags nt WHERE nt.tag_lower = ?))";
constexpr const char* kTagLikeSet =
    "(notes.id IN (SELECT nt.note_id FROM note_tags nt WHERE nt.tag_lower LIKE ? ESCAPE '\\'))";
constexpr const char* kTagLikeSubquery =
    "EXISTS (SELECT 1 FROM note_tags nt WHERE nt.note_id = notes.id AND nt.tag_lower LIKE ? "
    "ESCAPE '\\')";

}  // namespace

NoteIndex::NoteIndex(Database db) : db_(std::move(db)) {}

Result<NoteIndex> NoteIndex::open(const fs::path& file) {
    QN_TRY(Database db, Database::open(file));
    sqlite3_busy_timeout(db.handle(), 5000);
    QN_CHECK(db.exec("PRAGMA journal_mode=WAL"));
    QN_CHECK(db.exec("PRAGMA foreign_keys=ON"));
    // A page cache large enough for the index of a big notes folder (32 MiB at most; pages
    // are only held once read).
    QN_CHECK(db.exec("PRAGMA cache_size=-32768"));
    // Reads map the file instead of copying each page out of the system's cache.
    (void)db.exec("PRAGMA mmap_size=268435456");
    // Sorting for ORDER BY and for building indexes stays in memory instead of temp files.
    (void)db.exec("PRAGMA temp_store=MEMORY");
    NoteIndex index(std::move(db));
    QN_CHECK(index.apply_schema());
    return index;
}

Status NoteIndex::apply_schema() {
    QN_CHECK(db_.exec(kSchema));
    for (const char* sql : kMigrations) (void)db_.exec(sql);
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
        "INSERT INTO note_tags (note_id, tag, tag_lower) VALUES (?1, ?2, ?3)",
    };
    auto& slot = fixed_[which];
    if (!slot) {
        QN_TRY(Statement stmt, db_.prepare(sql[which]));
        slot = std::make_unique<Statement>(std::move(stmt));
    }
    (void)slot->reset();
    return slot.get();
}

Status NoteIndex::upsert(const NoteSummary& row) {
    return upsert_row(row, true);
}

Status NoteIndex::upsert_row(const NoteSummary& row, bool clear_tags) {
    // The row and its tags change together: a savepoint nests inside the rebuild's
    // transaction and is a transaction of its own elsewhere.
    QN_TRY(Statement * begin, fixed(kSavepoint));
    QN_CHECK(begin->run());
    auto body = [&]() -> Status {
        QN_TRY(Statement * up, fixed(kUpsert));
        up->bind(1, row.id)
            .bind(2, row.path)
            .bind(3, row.title)
            .bind(4, unicode_lower(row.title))
            .bind(5, row.subject)
            .bind(6, unicode_lower(row.subject))
            .bind(7, tags_to_json(row.tags))
            .bind(8, row.language)
            .bind(9, row.font)
            .bind(10, int64_t{row.favorite})
            .bind(11, row.created_at)
            .bind(12, row.updated_at)
            .bind(13, row.kind)
            .bind(14, row.folder)
            .bind(15, int64_t{row.pinned})
            .bind(16, row.position);
        QN_CHECK(up->run());
        if (clear_tags) {
            QN_TRY(Statement * del, fixed(kDeleteTags));
            del->bind(1, row.id);
            QN_CHECK(del->run());
        }
        for (const auto& raw : row.tags) {
            std::string tag = trim(raw);
            if (tag.empty()) continue;
            QN_TRY(Statement * ins, fixed(kInsertTag));
            ins->bind(1, row.id).bind(2, tag).bind(3, unicode_lower(tag));
            QN_CHECK(ins->run());
        }
        return {};
    };
    Status s = body();
    if (!s) {
        (void)db_.exec("ROLLBACK TO upsert_note");
        (void)db_.exec("RELEASE upsert_note");
        return s;
    }
    QN_TRY(Statement * release, fixed(kRelease));
    return release->run();
}

Status NoteIndex::remove(std::string_view id) {
    QN_TRY(Statement * tags, prepared("DELETE FROM note_tags WHERE note_id = ?1"));
    tags->bind(1, id);
    QN_CHECK(tags->run());
    QN_TRY(Statement * note, prepared("DELETE FROM notes WHERE id = ?1"));
    note->bind(1, id);
    return note->run();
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

Result<size_t> NoteIndex::rebuild(const fs::path& notes_dir, std::ostream& err) {
    std::error_code ec;
    fs::create_directories(notes_dir, ec);
    if (ec) return Error::io(os_error_text(ec.value()));

    size_t count = 0;
    Status st = in_transaction(db_, [&]() -> Status {
        QN_CHECK(db_.exec("DELETE FROM note_tags"));
        QN_CHECK(db_.exec("DELETE FROM notes"));

        // Read every note file first (in listing order), then write the rows in order of
        // id: the id index then grows at its end. The sort is stable, so of two files with
        // one id the one listed later is still written last and wins.
        std::vector<NoteSummary> rows;
        fs::directory_iterator it(notes_dir, ec);
        if (ec) return Error::io(os_error_text(ec.value()));
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            const fs::directory_entry& entry = *it;
            std::error_code type_ec;
            if (entry.is_directory(type_ec)) continue;
            const fs::path& path = entry.path();
            if (path.extension() != ".md") continue;
            auto text = read_file(path);
            if (!text) {
                err << "Cannot read " << path.string() << ": " << text.error().detail() << '\n';
                continue;
            }
            if (!is_valid_utf8(*text)) {
                err << "Cannot read " << path.string() << ": stream did not contain valid UTF-8\n";
                continue;
            }
            auto note = parse_note(*text, path);
            if (!note) {
                err << "Skipping " << path.string() << ": " << note.error().message() << '\n';
                continue;
            }
            if (trim(note->meta.id).empty()) {
                err << "Skipping " << path.string() << ": note has no id.\n";
                continue;
            }
            rows.push_back(summary_of(*note));
        }
        if (ec) return Error::io(os_error_text(ec.value()));
        std::stable_sort(rows.begin(), rows.end(),
                         [](const NoteSummary& a, const NoteSummary& b) { return a.id < b.id; });

        // The secondary indexes are built once after the rows are in, which is much
        // cheaper than keeping them current row by row. The transaction makes this
        // invisible to any other reader.
        QN_CHECK(
            db_.exec("DROP INDEX IF EXISTS idx_note_tags_lower; DROP INDEX IF EXISTS "
                     "idx_note_tags_note; DROP INDEX IF EXISTS idx_notes_subject_lower; "
                     "DROP INDEX IF EXISTS idx_notes_folder;"));
        for (size_t i = 0; i < rows.size(); ++i) {
            bool repeated = i > 0 && rows[i - 1].id == rows[i].id;
            Status up = upsert_row(rows[i], repeated);
            if (!up) {
                err << "Skipping " << rows[i].path << ": index error: " << up.error().message()
                    << '\n';
                continue;
            }
            ++count;
        }
        return db_.exec(
            "CREATE INDEX IF NOT EXISTS idx_note_tags_lower ON note_tags(tag_lower);"
            "CREATE INDEX IF NOT EXISTS idx_note_tags_note ON note_tags(note_id);"
            "CREATE INDEX IF NOT EXISTS idx_notes_subject_lower ON notes(subject_lower);"
            "CREATE INDEX IF NOT EXISTS idx_notes_folder ON notes(folder);");
    });
    if (!st) return st.error();
    return count;
}

// ---------------------------------------------------------------- queries

Result<std::vector<NoteSummary>> NoteIndex::read_rows(Statement& stmt) {
    std::vector<NoteSummary> rows;
    for (;;) {
        QN_TRY(bool row, stmt.step());
        if (!row) break;
        NoteSummary s;
        s.id = stmt.text(0);
        s.path = stmt.text(1);
        s.title = stmt.text(2);
        s.subject = stmt.text(3);
        s.tags = tags_from_json(stmt.text(4));
        s.language = stmt.text(5);
        s.font = stmt.text(6);
        s.favorite = stmt.integer(7) != 0;
        s.created_at = stmt.text(8);
        s.updated_at = stmt.text(9);
        s.kind = stmt.text(10);
        s.folder = stmt.text(11);
        s.pinned = stmt.integer(12) != 0;
        s.position = stmt.integer(13);
        rows.push_back(std::move(s));
    }
    (void)stmt.reset();
    return rows;
}

Result<std::vector<NoteSummary>> NoteIndex::search(std::string_view text,
                                                   const std::vector<std::string>& tags,
                                                   const std::vector<std::string>& subjects) {
    std::string q = unicode_lower(trim(text));
    auto clean = [](const std::vector<std::string>& in) {
        std::vector<std::string> out;
        for (const auto& v : in) {
            std::string t = unicode_lower(trim(v));
            if (!t.empty()) out.push_back(std::move(t));
        }
        return out;
    };
    std::vector<std::string> ts = clean(tags), ss = clean(subjects);

    std::vector<std::string> terms;
    std::vector<std::string> params;
    if (!q.empty()) {
        terms.push_back("(CASE WHEN title_lower = ? THEN 4 ELSE 0 END)");
        terms.push_back("(CASE WHEN subject_lower = ? THEN 2 ELSE 0 END)");
        terms.push_back(join({"(CASE WHEN ", kTagSubquery, " THEN 2 ELSE 0 END)"}));
        params.insert(params.end(), {q, q, q});
    }
    for (const auto& s : ss) {
        terms.push_back("(CASE WHEN subject_lower = ? THEN 3 ELSE 0 END)");
        params.push_back(s);
    }
    for (const auto& t : ts) {
        terms.push_back(join({"(CASE WHEN ", kTagSubquery, " THEN 3 ELSE 0 END)"}));
        params.push_back(t);
    }
    std::string rel;
    for (size_t i = 0; i < terms.size(); ++i) {
        if (i) rel += " + ";
        rel += terms[i];
    }
    if (rel.empty()) rel = "0";

    std::string sql = join({"SELECT ", kRowColumns, ", ", rel, " AS rel FROM notes WHERE 1=1"});
    if (!q.empty()) {
        sql +=
            join({" AND (title_lower LIKE ? ESCAPE '\\' OR subject_lower LIKE ? ESCAPE '\\' OR ",
                  ts.empty() && ss.empty() ? kTagLikeSet : kTagLikeSubquery, ")"});
        std::string p = "%" + escape_like(q) + "%";
        params.insert(params.end(), {p, p, p});
    }
    for (const auto& s : ss) {
        sql += " AND subject_lower LIKE ? ESCAPE '\\'";
        params.push_back("%" + escape_like(s) + "%");
    }
    for (const auto& t : ts) {
        sql += join({" AND ", kTagLikeSubquery});
        params.push_back("%" + escape_like(t) + "%");
    }
    if (!q.empty() || !ts.empty() || !ss.empty()) {
        sql += " ORDER BY rel DESC, updated_at DESC, title COLLATE NOCASE ASC";
    } else {
        sql += " ORDER BY favorite DESC, updated_at DESC, title COLLATE NOCASE ASC";
    }

    QN_TRY(Statement * stmt, prepared(sql));
    for (size_t i = 0; i < params.size(); ++i) stmt->bind(static_cast<int>(i + 1), params[i]);
    return read_rows(*stmt);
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
    return read_rows(*stmt);
}

}  // namespace qn::notes
