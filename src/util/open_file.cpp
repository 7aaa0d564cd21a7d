// Positional reads of an open file.
#include "util/open_file.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qn {

OpenFile::~OpenFile() {
    // A negative descriptor owns nothing.
    if (fd_ >= 0) ::close(fd_);
}

uint64_t OpenFile::size() const {
    struct stat st {};
    // A failed fstat and a negative size both read as 0, the same as an empty file.
    if (::fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

long long OpenFile::read_at(uint64_t offset, char* buf, size_t length) const {
    for (;;) {
        ssize_t n = ::pread(fd_, buf, length, static_cast<off_t>(offset));
        // A read interrupted by a signal is retried; pread leaves the descriptor's offset
        // untouched.
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

std::optional<std::string> OpenFile::real_path() const {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd_);
    char buf[PATH_MAX + 1];
    // readlink writes no terminating NUL, so the string is built from the count it returns.
    ssize_t n = ::readlink(link, buf, PATH_MAX);
    if (n <= 0) return std::nullopt;
    return std::string(buf, static_cast<size_t>(n));
}

}  // namespace qn
