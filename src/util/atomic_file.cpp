// Atomic file replacement through a temporary file, fsync and rename.
#include "util/atomic_file.h"
#include "util/regular_file_status.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <random>

namespace qn {

namespace fs = std::filesystem;

std::string os_error_text(int err) {
    return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")";
}

namespace {

constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kTempDigits = 12;

std::string temp_suffix() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char* digits = "0123456789abcdef";
    std::string s(kTempMark);
    auto v = rng();
    for (size_t i = 0; i < kTempDigits; ++i) s += digits[(v >> (i * 4)) & 0xf];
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

bool is_temp_file_name(std::string_view name) {
    // "." + the file's name + ".tmp-" + 12 hexadecimal digits
    const size_t tail = kTempMark.size() + kTempDigits;
    if (name.size() < 2 + tail || name.front() != '.') return false;
    const std::string_view end = name.substr(name.size() - tail);
    if (!end.starts_with(kTempMark)) return false;
    return end.substr(kTempMark.size()).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

namespace {

// Removes `name` inside the open folder `dfd` when it is a regular file last modified no
// later than `cutoff`.
bool remove_if_stale(int dfd, const char* name, time_t cutoff) {
    struct stat st {};
    if (::fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISREG(st.st_mode) || st.st_mtime > cutoff) return false;
    return ::unlinkat(dfd, name, 0) == 0;
}

time_t stale_cutoff(std::chrono::seconds min_age) {
    return ::time(nullptr) - static_cast<time_t>(min_age.count());
}

}  // namespace

size_t remove_stale_temp_files(const fs::path& dir, std::chrono::seconds min_age) {
    std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(dir.c_str()), &::closedir);
    if (!handle) return 0;
    const int dfd = ::dirfd(handle.get());
    const time_t cutoff = stale_cutoff(min_age);
    size_t removed = 0;
    while (const dirent* entry = ::readdir(handle.get())) {
        if (is_temp_file_name(entry->d_name) && remove_if_stale(dfd, entry->d_name, cutoff)) {
            ++removed;
        }
    }
    return removed;
}

size_t remove_stale_temp_files(const fs::path& dir, const std::vector<std::string>& names,
                               std::chrono::seconds min_age) {
    if (names.empty()) return 0;
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return 0;
    const time_t cutoff = stale_cutoff(min_age);
    size_t removed = 0;
    for (const std::string& name : names) {
        if (is_temp_file_name(name) && remove_if_stale(dfd, name.c_str(), cutoff)) ++removed;
    }
    ::close(dfd);
    return removed;
}

std::string size_text(uint64_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

namespace {

// The real path of an open file, as the system resolved it when it was opened.
std::optional<std::string> opened_path(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char buf[PATH_MAX + 1];
    ssize_t n = ::readlink(link, buf, PATH_MAX);
    if (n <= 0) return std::nullopt;
    return std::string(buf, static_cast<size_t>(n));
}

// Whether `file` (a real path) lies strictly below the real path of `folder`.
bool lies_inside(const std::string& file, const char* folder) {
    char buf[PATH_MAX + 1];
    if (!::realpath(folder, buf)) return false;
    std::string root = buf;
    if (root.empty() || root.back() != '/') root += '/';
    return file.size() > root.size() && file.compare(0, root.size(), root) == 0;
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

Result<std::string> read_regular_file(const fs::path& path, const RegularFileRules& rules) {
    return read_regular_file(path.c_str(), rules);
}

Result<std::string> read_regular_file(const char* path, const RegularFileRules& rules) {
    return read_regular_file_at(AT_FDCWD, path, rules);
}

Result<std::string> read_regular_file_at(int dir_fd, const char* path, const RegularFileRules& rules) {
    return read_regular_file_status(dir_fd, path, rules, nullptr);
}

Result<std::string> read_regular_file_status(int dir_fd, const char* path,
                                             const RegularFileRules& rules, struct ::stat* opened) {
    if (opened) opened->st_mode = 0;
    static const char* const kNotRegular = "This is not a regular file.";
    // Non-blocking, so that opening a pipe or a device never waits; the kind is checked on
    // the opened file, so nothing can be swapped in between a check and the read. With a
    // folder to stay inside, the last component is not followed on the first try.
    const int base = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    Fd f{::openat(dir_fd, path, base | (rules.inside ? O_NOFOLLOW : 0))};
    bool through_link = false;
    if (f.fd < 0 && rules.inside && errno == ELOOP) {
        through_link = true;
        f.fd = ::openat(dir_fd, path, base);
    }
    if (f.fd < 0) return Error::io(os_error_text(errno));
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return Error::io(os_error_text(errno));
    if (!S_ISREG(st.st_mode)) return Error::validation(kNotRegular);
    if (opened && rules.inside && !through_link) *opened = st;
    if (through_link) {
        auto real = opened_path(f.fd);
        if (!real || !lies_inside(*real, rules.inside)) {
            return Error::validation("This is a link to a file outside its folder.");
        }
    }
    auto too_large = [&] { return Error::validation("The file is larger than " + size_text(rules.max_bytes) + "."); };
    if (static_cast<uint64_t>(st.st_size) > rules.max_bytes) return too_large();
    // O_NONBLOCK has no effect on reading a regular file (which never waits for a writer),
    // so the descriptor is read as it was opened. The bytes go straight into the answer,
    // sized for the file as it was found plus one byte, so the end shows on the next read.
    std::string out;
    size_t used = 0;
    out.resize(static_cast<size_t>(std::min<uint64_t>(st.st_size, uint64_t{1} << 26)) + 1);
    for (;;) {
        if (used == out.size()) {  // the file grew: room for more, never far past the limit
            const uint64_t grown = out.size() + std::max<size_t>(out.size(), 65536);
            out.resize(static_cast<size_t>(rules.max_bytes < grown ? rules.max_bytes + 1 : grown));
        }
        ssize_t n = ::read(f.fd, out.data() + used, out.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error::io(os_error_text(errno));
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
        // A file that grows while it is read is still held to the limit.
        if (used > rules.max_bytes) return too_large();
    }
    out.resize(used);
    return out;
}

}  // namespace qn
