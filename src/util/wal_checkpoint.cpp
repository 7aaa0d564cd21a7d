/*
 * Runs a passive checkpoint of a database file on its own thread with a fresh connection; start,
 * move assignment and the destructor each join the earlier thread first, so each object has at
 * most one checkpoint running.
 */
#include "util/wal_checkpoint.h"

#include <sqlite3.h>

namespace qn {

BackgroundCheckpoint& BackgroundCheckpoint::operator=(BackgroundCheckpoint&& o) noexcept {
    if (this != &o) {
        wait();
        thread_ = std::move(o.thread_);
    }
    return *this;
}

BackgroundCheckpoint::~BackgroundCheckpoint() { wait(); }

void BackgroundCheckpoint::wait() {
    if (thread_.joinable()) thread_.join();
}

void BackgroundCheckpoint::start(std::string db_file) {
    wait();
    thread_ = std::thread([file = std::move(db_file)] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 1000);
            // A failure only leaves more of the log for the next checkpoint.
            (void)sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                            nullptr);
        }
        // Closing a null handle does nothing, and a failed open may still return a handle that
        // needs closing, so this runs in both cases.
        sqlite3_close_v2(db);
    });
}

}  // namespace qn
