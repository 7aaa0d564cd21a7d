// Lookup in the embedded front end and content types by extension.
#include "platform/embedded_web.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace qn {

namespace {

// A built bundle read from a folder once, for front-end development: QUILLNEST_WEB_ROOT names
// a `frontend/dist` folder whose files replace the embedded ones, so a rebuilt front end is
// served without building the executable again. Only regular files are taken, by their path
// relative to the folder; a request matches an entry of that list or nothing.
struct FolderBundle {
    // The strings sit behind unique_ptr so their buffers stay put while the vectors grow; files
    // holds views and pointers into them.
    std::vector<std::unique_ptr<std::string>> paths;
    std::vector<std::unique_ptr<std::string>> bytes;
    // Filled only after every file has been read, then sorted by path for the binary search in
    // find_embedded_file.
    std::vector<EmbeddedFile> files;
};

const FolderBundle* folder_bundle() {
    // A function-local static: the folder is read once, on the first call from any thread, and
    // later changes to the folder or to the variable are not seen while the program runs.
    static const std::unique_ptr<FolderBundle> bundle = []() -> std::unique_ptr<FolderBundle> {
        const char* root = std::getenv("QUILLNEST_WEB_ROOT");
        if (!root || !*root) return nullptr;
        namespace fs = std::filesystem;
        std::error_code ec;
        // A folder without index.html is not taken as a bundle, and the embedded files are served
        // instead.
        if (!fs::is_regular_file(fs::path(root) / "index.html", ec)) return nullptr;
        auto b = std::make_unique<FolderBundle>();
        // An error from the walk ends it, keeping the files read so far.
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::ifstream in(it->path(), std::ios::binary);
            if (!in) continue;
            // generic_string uses forward slashes, so a stored path has the form of a URL path
            // such as assets/app.js.
            b->paths.push_back(std::make_unique<std::string>(fs::relative(it->path(), root, ec).generic_string()));
            b->bytes.push_back(std::make_unique<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }
        for (size_t i = 0; i < b->paths.size(); ++i) {
            b->files.push_back({*b->paths[i], reinterpret_cast<const unsigned char*>(b->bytes[i]->data()), b->bytes[i]->size()});
        }
        std::sort(b->files.begin(), b->files.end(), [](const EmbeddedFile& x, const EmbeddedFile& y) { return x.path < y.path; });
        return b;
    }();
    return bundle.get();
}

}  // namespace

const EmbeddedFile* find_embedded_file(std::string_view url_path) {
    while (!url_path.empty() && url_path.front() == '/') url_path.remove_prefix(1);
    if (url_path.empty()) url_path = "index.html";
    const FolderBundle* folder = folder_bundle();
    // A folder bundle replaces the embedded list whole; a file that is only in the embedded one is
    // not found then.
    auto files = folder ? std::span<const EmbeddedFile>(folder->files) : embedded_files();
    auto it = std::lower_bound(files.begin(), files.end(), url_path,
                               [](const EmbeddedFile& f, std::string_view p) { return f.path < p; });
    // lower_bound gives the first path not less than the request, which may be a longer one such
    // as index.html.map for index.html, so equality is checked.
    if (it == files.end() || it->path != url_path) return nullptr;
    return &*it;
}

std::string_view content_type_for(std::string_view file_name) {
    // Only the last segment is looked at, so "v1.2/readme" has no extension and gets octet-stream.
    auto slash = file_name.find_last_of('/');
    if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
    auto dot = file_name.find_last_of('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    // The text after the last dot, lower-cased: "App.Min.JS" gives "js". A name ending in a dot
    // gives an empty extension, which matches no entry.
    std::string ext(file_name.substr(dot + 1));
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<std::string_view, std::string_view> kTypes[] = {
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"json", "application/json"},
        {"map", "application/json"},
        {"txt", "text/plain; charset=utf-8"},
        {"md", "text/markdown; charset=utf-8"},
        {"csv", "text/csv; charset=utf-8"},
        {"svg", "image/svg+xml"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"avif", "image/avif"},
        {"bmp", "image/bmp"},
        {"ico", "image/x-icon"},
        {"tif", "image/tiff"},
        {"tiff", "image/tiff"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
        {"ttf", "font/ttf"},
        {"otf", "font/otf"},
        {"wasm", "application/wasm"},
        {"pdf", "application/pdf"},
        {"mp4", "video/mp4"},
        {"m4v", "video/mp4"},
        {"webm", "video/webm"},
        {"ogv", "video/ogg"},
        {"mov", "video/quicktime"},
        {"mkv", "video/x-matroska"},
        {"mp3", "audio/mpeg"},
        {"m4a", "audio/mp4"},
        {"aac", "audio/aac"},
        {"wav", "audio/wav"},
        {"ogg", "audio/ogg"},
        {"oga", "audio/ogg"},
        {"opus", "audio/ogg"},
        {"flac", "audio/flac"},
    };
    // A linear scan over the table; an extension not listed falls through to octet-stream.
    for (const auto& [e, type] : kTypes) {
        if (e == ext) return type;
    }
    return "application/octet-stream";
}

}  // namespace qn
