// Atomic file replacement through a temporary file, fsync and rename.
#include "util/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace qn {

namespace fs = std::filesystem;

std::string os_error_text(int err) {
    return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")";
}

namespace {

std::string temp_suffix() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char* digits = "0123456789abcdef";
    std::string s = ".tmp-";
    auto v = rng();
    for (int i = 0; i < 12; ++i) s += digits[(v >> (i * 4)) & 0xf];
    return s;
}

Status fail(int err) {
    return Error::io(os_error_text(err));
}

// Writes all of `content` to `fd`; answers the errno of a failed write, or 0.
int write_all(int fd, std::string_view content) {
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

Status write_file_atomic(const fs::path& path, std::string_view content) {
    fs::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    // A leading dot keeps the half-written file out of every listing of note files.
    fs::path tmp = dir / ("." + path.filename().string() + temp_suffix());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail(errno);
    if (int err = write_all(fd, content)) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(err);
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(err);
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail(err);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail(err);
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

Result<bool> write_new_file(const fs::path& path, std::string_view content) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        return Error::io(os_error_text(errno));
    }
    int err = write_all(fd, content);
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err) {
        ::unlink(path.c_str());
        return Error::io(os_error_text(err));
    }
    return true;
}

Result<std::string> read_file(const fs::path& path) {
    return read_file(path.c_str());
}

Result<std::string> read_file(const char* path) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error::io(os_error_text(errno));
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return Error::io(os_error_text(err));
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace qn
