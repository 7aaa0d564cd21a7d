// The shared state every command receives: the data folders and the one index
// connection behind the database lock (which poisons when a holder fails fatally).
#pragma once

#include <filesystem>
#include <mutex>
#include <type_traits>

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

// The database lock. `with` runs a function holding it; a function that throws while
// holding it poisons the lock, and every later `with` fails with "Database lock was poisoned.".
class DbLock {
public:
    explicit DbLock(Database db) : db_(std::move(db)) {}

    template <class F>
    auto with(F&& fn) -> std::invoke_result_t<F, Database&> {
        std::lock_guard lock(mutex_);
        if (poisoned_) return Error::other("Database lock was poisoned.");
        try {
            return fn(db_);
        } catch (...) {
            poisoned_ = true;
            throw;
        }
    }

    bool poisoned() const {
        std::lock_guard lock(mutex_);
        return poisoned_;
    }

private:
    mutable std::mutex mutex_;
    Database db_;
    bool poisoned_ = false;
};

struct AppState {
    AppState(DataPaths p, Database db) : paths(std::move(p)), db(std::move(db)) {}
    DataPaths paths;
    DbLock db;
};

}  // namespace qn
