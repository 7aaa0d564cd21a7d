// XDG data locations, read without caching from the environment.
#include "lib/locations.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace qn {

namespace fs = std::filesystem;

namespace {

// An empty variable counts as unset, so `HOME=` behaves like having no HOME at all.
std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

std::optional<fs::path> home() {
    auto h = env("HOME");
    if (!h) return std::nullopt;
    return fs::path(*h);
}

fs::path config_home() {
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME; with neither set, the empty
    // path tells xdg_user_dir that there is no config folder.
    if (auto c = env("XDG_CONFIG_HOME"); c && fs::path(*c).is_absolute()) return *c;
    if (auto h = home()) return *h / ".config";
    return {};
}

}  // namespace

std::optional<fs::path> xdg_user_dir(const char* name) {
    fs::path cfg = config_home();
    if (cfg.empty()) return std::nullopt;
    std::ifstream in(cfg / "user-dirs.dirs");
    if (!in) return std::nullopt;
    std::string wanted = std::string("XDG_") + name + "_DIR=";
    std::string line;
    std::optional<fs::path> found;
    // Every matching line is examined and `found` is overwritten each time, so the last valid
    // assignment in the file wins; a line rejected below leaves an earlier match in place.
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (line.compare(start, wanted.size(), wanted) != 0) continue;
        std::string value = line.substr(start + wanted.size());
        if (value.size() < 2 || value.front() != '"') continue;
        size_t end = value.find('"', 1);
        if (end == std::string::npos) continue;
        value = value.substr(1, end - 1);
        std::string unescaped;
        // Each backslash keeps the character after it, so `a\\b` becomes `a\b`; a backslash at the
        // very end stays as it is.
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            unescaped += value[i];
        }
        fs::path p;
        // Example: with HOME=/home/ann, "$HOME/Docs" becomes /home/ann/Docs by plain string
        // joining; any other value must start with '/' to be used.
        if (unescaped.rfind("$HOME", 0) == 0) {
            auto h = home();
            if (!h) continue;
            std::string rest = unescaped.substr(5);
            if (rest.empty() || rest == "/") continue;  // "$HOME/" means the folder is disabled
            p = fs::path(h->string() + rest);
        } else if (!unescaped.empty() && unescaped.front() == '/') {
            p = unescaped;
        } else {
            continue;
        }
        found = p;
    }
    return found;
}

std::optional<fs::path> app_data_dir() {
    // As in config_home, a relative XDG_DATA_HOME is ignored and the HOME fallback is used.
    if (auto d = env("XDG_DATA_HOME"); d && fs::path(*d).is_absolute()) {
        return fs::path(*d) / kAppIdentifier;
    }
    if (auto h = home()) return *h / ".local" / "share" / kAppIdentifier;
    return std::nullopt;
}

std::optional<fs::path> documents_dir() {
    if (auto d = xdg_user_dir("DOCUMENTS")) return d;
    if (auto h = home()) return *h / "Documents";
    return std::nullopt;
}

std::optional<fs::path> downloads_dir() {
    if (auto d = xdg_user_dir("DOWNLOAD")) return d;
    if (auto h = home()) return *h / "Downloads";
    return std::nullopt;
}

Result<DataPaths> resolve_data_paths() {
    auto data = app_data_dir();
    if (!data) return Error::other("No application data folder: neither XDG_DATA_HOME nor HOME is set.");
    DataPaths paths;
    paths.app_data = *data;
    auto docs = documents_dir();
    // When no Documents folder can be found, the documents root is the application data folder
    // itself, which move_to_documents then detects and skips.
    paths.documents_root = docs ? *docs / "Quillnest" : *data;
    auto dl = downloads_dir();
    if (dl) paths.downloads = *dl;  // empty: exports report that no Downloads folder is known
    return paths;
}

}  // namespace qn
