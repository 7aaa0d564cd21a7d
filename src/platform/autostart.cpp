// The XDG autostart entry: present and not hidden means enabled.
#include "platform/autostart.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "util/atomic_file.h"

namespace qn {

namespace fs = std::filesystem;

namespace {

// One argument of an Exec line: quoted, with the characters the desktop entry format
// reserves inside quotes escaped, then the value escaped as a desktop entry string.
std::string exec_argument(const std::string& arg) {
    // Two passes, in this order. Example: the path /opt/a$b becomes "/opt/a\$b" after quoting, and
    // the second pass doubles that backslash, so the file holds "/opt/a\\$b".
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // A percent sign is doubled so that it is not read as a field code such as %f.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    // Runs over the quoted text, so the backslashes the first pass added are doubled too; a
    // newline becomes the two characters \n, which keeps the Exec line on one line.
    for (char c : quoted) {
        if (c == '\\') escaped += "\\\\";
        else if (c == '\n') escaped += "\\n";
        else escaped += c;
    }
    return escaped;
}

}  // namespace

XdgAutostart::XdgAutostart(std::optional<fs::path> executable) : executable_(std::move(executable)) {}

Result<fs::path> XdgAutostart::entry_path() {
    // Only a set, non-empty, absolute value counts; a relative one falls back to HOME/.config.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config && fs::path(config).is_absolute())
        return fs::path(config) / "autostart" / "quillnest.desktop";
    const char* home = std::getenv("HOME");
    if (!home || !*home) return Error::io("the home folder is not known");
    return fs::path(home) / ".config" / "autostart" / "quillnest.desktop";
}

std::string XdgAutostart::entry_text(const fs::path& executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quillnest\n"
           "Comment=Notes, notebooks and pages\n"
           "Exec=" + exec_argument(executable.string()) + "\n"
           "Icon=quillnest\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

Result<bool> XdgAutostart::is_enabled() {
    QN_TRY(fs::path path, entry_path());
    std::error_code ec;
    // A missing entry means disabled, not an error; only a failed check is reported.
    if (!fs::exists(path, ec)) {
        if (ec) return Error::io(ec.message());
        return false;
    }
    std::ifstream in(path);
    if (!in) return Error::io("the autostart entry cannot be read (" + path.string() + ")");
    std::string line;
    while (std::getline(in, line)) {
        // Lines are compared whole, so any other content, including a file without these exact
        // lines, counts as enabled.
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") return false;
    }
    return true;
}

Status XdgAutostart::enable() {
    QN_TRY(fs::path path, entry_path());
    fs::path exe;
    if (executable_) {
        exe = *executable_;
    } else {
        std::error_code ec;
        // Without a given executable, the running program's path is read from the /proc/self/exe
        // link.
        exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return Error::io(ec.message());
    }
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return Error::io(ec.message());
    // The whole entry is written anew, so enabling also clears a Hidden=true left in the file.
    return write_file_atomic(path, entry_text(exe));
}

Status XdgAutostart::disable() {
    QN_TRY(fs::path path, entry_path());
    std::error_code ec;
    // Removing a file that is not there is not an error, so disabling twice succeeds.
    fs::remove(path, ec);
    if (ec) return Error::io(ec.message());
    return {};
}

}  // namespace qn
