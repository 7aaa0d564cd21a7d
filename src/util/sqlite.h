// A thin RAII layer over SQLite: one connection, prepared statements, typed binds and
// columns. Errors are Db errors carrying SQLite's text.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/error.h"

namespace qn {

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    Statement(Statement&& o) noexcept : db_(o.db_), stmt_(o.stmt_) { o.stmt_ = nullptr; }
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Parameters are 1-based, as in SQLite.
    Statement& bind(int i, std::string_view text);
    // Binds text without copying it: it must stay alive and unchanged until the
    // statement is reset.
    Statement& bind_static(int i, std::string_view text);
    Statement& bind(int i, int64_t value);
    Statement& bind_null(int i);
    // Steps once: true when a row is ready, false when done.
    Result<bool> step();
    // Runs to completion, ignoring rows.
    Status run();
    Status reset();

    std::string text(int col) const;
    // The column's text without a copy; valid until the next step or reset.
    std::string_view text_view(int col) const;
    int64_t integer(int col) const;
    bool is_null(int col) const;

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
public:
    Database() = default;
    Database(Database&& o) noexcept : db_(o.db_) { o.db_ = nullptr; }
    Database& operator=(Database&& o) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Opens (creating) the database file. Any thread; the connection is then used under a lock.
    static Result<Database> open(const std::filesystem::path& path);
    static Result<Database> open_memory();

    Status exec(std::string_view sql);
    Result<Statement> prepare(std::string_view sql);
    std::string last_error() const;
    int64_t changes() const;
    sqlite3* handle() const { return db_; }

private:
    explicit Database(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

// Runs `fn` inside BEGIN … COMMIT; rolls back when it fails.
template <class F>
Status in_transaction(Database& db, F&& fn) {
    QN_CHECK(db.exec("BEGIN"));
    Status s = fn();
    if (!s) {
        (void)db.exec("ROLLBACK");
        return s;
    }
    Status c = db.exec("COMMIT");
    if (!c) (void)db.exec("ROLLBACK");
    return c;
}

}  // namespace qn
