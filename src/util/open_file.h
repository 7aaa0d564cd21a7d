// An open file descriptor with one owner at a time (shared between the answer that names
// it and the transport that sends it), read by position so that readers never share an
// offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace qn {

class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return fd_; }
    // The file's size now (0 when it cannot be found out).
    uint64_t size() const;
    // Reads up to `length` bytes at `offset`; answers the count read (0 at the end of the
    // file), or -1 on a failure of the system. Any thread.
    long long read_at(uint64_t offset, char* buf, size_t length) const;
    // The real path of the open file, as the system resolved it when it was opened.
    std::optional<std::string> real_path() const;

private:
    int fd_;
};

}  // namespace qn
