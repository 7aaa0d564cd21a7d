// Loading the window module. Its bytes are part of this executable (one file to install and
// to update, and a module always of the same build as the core it uses). They are copied into
// an anonymous memory file, sealed against any change, and opened by its /proc/self/fd path.
// The module's references to the core resolve against this executable, which exports its
// symbols for it.
#include "main_window.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

extern "C" const unsigned char qn_window_module_begin[];
extern "C" const unsigned char qn_window_module_end[];

namespace qn {

namespace {

int failed(const std::string& why) {
    std::cerr << "The window could not be started: " << why << '\n';
    return 1;
}

}  // namespace

int run_desktop_window(const Services& services) {
    int fd = ::memfd_create("quillnest-window", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return failed(std::strerror(errno));
    const unsigned char* p = qn_window_module_begin;
    size_t left = static_cast<size_t>(qn_window_module_end - qn_window_module_begin);
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            return failed(std::strerror(error));
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(std::strerror(error));
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ::close(fd);  // the loaded module keeps its own mappings
    if (!module) return failed(::dlerror());
    using Entry = int (*)(const Services*);
    auto entry = reinterpret_cast<Entry>(::dlsym(module, "qn_window_run"));
    if (!entry) return failed(::dlerror());
    // Never unloaded: the toolkit's types stay registered for the life of the process.
    return entry(&services);
}

}  // namespace qn
