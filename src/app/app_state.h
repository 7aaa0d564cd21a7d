// The shared state every command receives: the data folders and the search index (the
// one database connection and its prepared statements) behind the database lock, which
// poisons when a holder fails fatally.
#pragma once

#include <filesystem>
#include <mutex>
#include <type_traits>

#include "notes/index.h"
#include "util/error.h"
#include "util/sqlite.h"

namespace qn {

// Where everything lives (resolved at start-up).
struct DataPaths {
    std::filesystem::path app_data;       // index.sqlite and the migration markers
    std::filesystem::path documents_root; // Quillnest in Documents (or app_data)
    std::filesystem::path downloads;      // exports go here
    std::filesystem::path notes() const { return documents_root / "notes"; }
    std::filesystem::path assets() const { return notes() / "assets"; }
    std::filesystem::path trash() const { return documents_root / "trash"; }
    std::filesystem::path backgrounds() const { return documents_root / "backgrounds"; }
    std::filesystem::path settings_file() const { return documents_root / "settings.json"; }
    std::filesystem::path index_file() const { return app_data / "index.sqlite"; }
};

// The database lock. `with` runs a function holding it with the connection,
// `with_index` with the search index; a function that throws while holding it poisons
// the lock, and every later call fails with "Database lock was poisoned.". Any thread.
class DbLock {
public:
    explicit DbLock(notes::NoteIndex index) : index_(std::move(index)) {}

    template <class F>
    auto with(F&& fn) -> std::invoke_result_t<F, Database&> {
        return locked<std::invoke_result_t<F, Database&>>(
            [&](notes::NoteIndex& index) { return fn(index.db()); });
    }

    template <class F>
    auto with_index(F&& fn) -> std::invoke_result_t<F, notes::NoteIndex&> {
        return locked<std::invoke_result_t<F, notes::NoteIndex&>>(fn);
    }

    bool poisoned() const {
        std::lock_guard lock(mutex_);
        return poisoned_;
    }

private:
    template <class R, class F>
    R locked(F&& fn) {
        std::lock_guard lock(mutex_);
        if (poisoned_) return Error::other("Database lock was poisoned.");
        try {
            return fn(index_);
        } catch (...) {
            poisoned_ = true;
            throw;
        }
    }

    mutable std::mutex mutex_;
    notes::NoteIndex index_;
    bool poisoned_ = false;
};

struct AppState {
    AppState(DataPaths p, notes::NoteIndex index) : paths(std::move(p)), db(std::move(index)) {}
    AppState(DataPaths p, Database conn) : paths(std::move(p)), db(notes::NoteIndex(std::move(conn))) {}
    DataPaths paths;
    DbLock db;
};

}  // namespace qn
