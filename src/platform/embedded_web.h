// The front end embedded in the executable at build time (cmake/embed_web.cmake): every
// file of the built bundle, by its path relative to the bundle's root, served from memory
// by the webview scheme and by browser mode alike.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace qn {

struct EmbeddedFile {
    std::string_view path;  // "index.html", "assets/index-abc.js" (no leading slash)
    const unsigned char* data;
    size_t size;
};

// Every embedded file, sorted by path. Any thread.
std::span<const EmbeddedFile> embedded_files();

// The file at a URL path ("/" and "" mean index.html; the leading slash is optional);
// nullptr when there is none. Any thread.
const EmbeddedFile* find_embedded_file(std::string_view url_path);

// The content type for a file name, by its extension (lower-cased); "application/octet-stream"
// for an unknown one. Text types carry "; charset=utf-8".
std::string_view content_type_for(std::string_view file_name);

}  // namespace qn
