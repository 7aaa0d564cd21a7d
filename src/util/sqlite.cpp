// SQLite connection and statement wrappers.
#include "util/sqlite.h"

#include <mutex>

namespace qn {

// Finalizes the statement this object holds before taking the other's; the source is left with no
// statement, so its destructor finalizes nothing.
Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        if (stmt_) sqlite3_finalize(stmt_);
        db_ = o.db_;
        stmt_ = o.stmt_;
        o.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int i, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end right after the call.
    sqlite3_bind_text(stmt_, i, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bind_static(int i, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL.
    sqlite3_bind_text(stmt_, i, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_STATIC);
    return *this;
}

Statement& Statement::bind(int i, int64_t value) {
    sqlite3_bind_int64(stmt_, i, value);
    return *this;
}

Statement& Statement::bind_null(int i) {
    sqlite3_bind_null(stmt_, i);
    return *this;
}

Result<bool> Statement::step() {
    int rc = sqlite3_step(stmt_);
    // Any code other than ROW or DONE, such as SQLITE_BUSY, becomes a Db error with the
    // connection's latest message.
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return Error::db(sqlite3_errmsg(db_));
}

Status Statement::run() {
    for (;;) {
        // Each row is stepped over and dropped; the first failing step ends the loop with its
        // error.
        QN_TRY(bool row, step());
        if (!row) return {};
    }
}

Status Statement::reset() {
    sqlite3_reset(stmt_);
    // After clear_bindings every parameter reads as NULL until it is bound again, so one run's
    // values never carry into the next.
    sqlite3_clear_bindings(stmt_);
    return {};
}

std::string Statement::text(int col) const {
    // The text is fetched before its length, which then counts the bytes of that text form; a NULL
    // column yields no pointer and so an empty string, the same as empty text, and is_null tells
    // the two apart.
    const unsigned char* p = sqlite3_column_text(stmt_, col);
    if (!p) return {};
    return std::string(reinterpret_cast<const char*>(p),
                       static_cast<size_t>(sqlite3_column_bytes(stmt_, col)));
}

std::string_view Statement::text_view(int col) const {
    const unsigned char* p = sqlite3_column_text(stmt_, col);
    if (!p) return {};
    return {reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, col))};
}

int64_t Statement::integer(int col) const { return sqlite3_column_int64(stmt_, col); }

bool Statement::is_null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

Database& Database::operator=(Database&& o) noexcept {
    if (this != &o) {
        // sqlite3_close_v2 puts off the actual close until every statement of the connection is
        // finalized.
        if (db_) sqlite3_close_v2(db_);
        db_ = o.db_;
        o.db_ = nullptr;
    }
    return *this;
}

Database::~Database() {
    if (db_) sqlite3_close_v2(db_);
}

Result<Database> Database::open(const std::filesystem::path& path) {
    // SQLite's memory statistics take a global mutex around every allocation; nothing here
    // reads them. This only takes effect before the library's first use in the process.
    static std::once_flag configured;
    // call_once applies the setting a single time even when several threads open databases at
    // once.
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    sqlite3* db = nullptr;
    // NOMUTEX leaves the connection without SQLite's own locking, which is why callers hold a lock
    // around it.
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still hand back a handle; its message is taken and the handle closed,
        // and without a handle the message comes from the code.
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        if (db) sqlite3_close_v2(db);
        return Error::db(msg);
    }
    return Database(db);
}

Result<Database> Database::open_memory() { return open(":memory:"); }

Status Database::exec(std::string_view sql) {
    // sqlite3_exec needs a NUL-terminated string, and a string_view need not end in one, so the
    // text is copied first.
    std::string s(sql);
    char* err = nullptr;
    if (sqlite3_exec(db_, s.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        return Error::db(msg);
    }
    return {};
}

Result<Statement> Database::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // With the length given, no terminator is needed; only the first statement in the text is
    // compiled.
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        return Error::db(sqlite3_errmsg(db_));
    }
    return Statement(db_, stmt);
}

std::string Database::last_error() const { return sqlite3_errmsg(db_); }

int64_t Database::changes() const { return sqlite3_changes64(db_); }

}  // namespace qn
