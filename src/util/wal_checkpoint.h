// Copying a database's write-ahead log back into the database file (a checkpoint: page
// copies and two fsyncs) on a thread and a connection of its own, so that the caller does
// not wait for the disk. The checkpoint is passive: it never blocks the main connection's
// readers or writers, and whatever it cannot copy yet is copied by a later checkpoint.
#pragma once

#include <string>
#include <thread>

namespace qn {

class BackgroundCheckpoint {
public:
    BackgroundCheckpoint() = default;
    BackgroundCheckpoint(BackgroundCheckpoint&& o) noexcept = default;
    BackgroundCheckpoint& operator=(BackgroundCheckpoint&& o) noexcept;
    BackgroundCheckpoint(const BackgroundCheckpoint&) = delete;
    BackgroundCheckpoint& operator=(const BackgroundCheckpoint&) = delete;
    ~BackgroundCheckpoint();  // waits for a running checkpoint

    // Starts a checkpoint of the database file `db_file`, after the previous one ended.
    void start(std::string db_file);
    // Waits for a running checkpoint to end.
    void wait();

private:
    std::thread thread_;
};

}  // namespace qn
