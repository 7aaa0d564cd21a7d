// Export file names and unique paths.
#include "commands/export_names.h"

#include <system_error>
#include <vector>

#include "lib/locations.h"

namespace qn {

namespace fs = std::filesystem;

namespace {

// Splits UTF-8 text into code points (each with its bytes); an invalid byte stands alone
// as U+FFFD so nothing is lost or merged.
struct CodePoint {
    char32_t cp;
    std::string bytes;
};

std::vector<CodePoint> decode_utf8(std::string_view s) {
    std::vector<CodePoint> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // A length of 0 marks a continuation byte or a lead byte of 0xF8 and above, and that byte
        // is replaced.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size();
        char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            // On a bad continuation byte, only the lead byte is replaced. The bad byte is then
            // read again as the start of a new sequence.
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            // A lead byte at the end, such as a lone "\xC3", fails the size check. It becomes
            // U+FFFD and one byte is consumed.
            out.push_back({0xFFFD, "\xEF\xBF\xBD"});
            ++i;
            continue;
        }
        out.push_back({cp, std::string(s.substr(i, len))});
        i += len;
    }
    return out;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool is_forbidden(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == '"' || c == '*' || c == '/' || c == ':' ||
           c == '<' || c == '>' || c == '?' || c == '\\' || c == '|';
}

}  // namespace

std::string export_file_name(std::string_view title) {
    auto cps = decode_utf8(title);
    for (auto& p : cps) {
        // Replacement happens before trimming, so a replaced character at either end stays as '_'.
        if (is_forbidden(p.cp)) p = {U'_', "_"};
    }
    // White space is trimmed first, then dots. ". a ." keeps its inner blanks and gives " a ",
    // while " .a. " gives "a".
    size_t b = 0, e = cps.size();
    while (b < e && is_white_space(cps[b].cp)) ++b;
    while (e > b && is_white_space(cps[e - 1].cp)) --e;
    while (b < e && cps[b].cp == '.') ++b;
    while (e > b && cps[e - 1].cp == '.') --e;
    std::string out;
    // At most 120 code points are copied, so multi-byte text can give more than 120 bytes.
    for (size_t i = b, n = 0; i < e && n < 120; ++i, ++n) out += cps[i].bytes;
    return out.empty() ? "note" : out;
}

fs::path unique_export_path(const fs::path& dir, const std::string& name, const std::string& ext) {
    auto taken = [](const fs::path& p) {
        std::error_code ec;
        // symlink_status counts a dangling link as taken. A path whose status cannot be read
        // reports as absent, so it counts as free.
        return fs::exists(fs::symlink_status(p, ec));
    };
    fs::path candidate = dir / (name + "." + ext);
    for (unsigned n = 1; taken(candidate); ++n) {
        candidate = dir / (name + " (" + std::to_string(n) + ")." + ext);
    }
    return candidate;
}

Result<fs::path> downloads_folder() {
    auto dir = downloads_dir();
    // downloads_dir answers nothing when neither the XDG download folder nor HOME is set.
    if (!dir) return Error::other("Couldn't find the Downloads folder: neither the XDG download folder nor HOME is set.");
    std::error_code ec;
    fs::create_directories(*dir, ec);
    if (ec) return Error::io(ec.message());
    return *dir;
}

}  // namespace qn
