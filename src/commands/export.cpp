// Markdown and Word exports into the Downloads folder.
#include "commands/export.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "util/atomic_file.h"

namespace qn::exporting {

namespace fs = std::filesystem;

namespace {

// Decodes one UTF-8 sequence at s[i]; invalid bytes read as themselves (one byte).
uint32_t next_char(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4. A continuation byte or 0xF8 and above reads as one byte. The following bytes are not
    // checked to be continuation bytes.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text falls back to its lead byte alone.
    if (i + len > s.size()) len = 1;
    // The mask keeps the payload bits of the lead byte. For "é" (C3 A9), len is 2 and 0xC3 & 0x1F
    // is 3. Then (3 << 6) | (0xA9 & 0x3F) gives 0xE9. A stray lone byte such as 0x80 reads as
    // U+0080, which forbidden() then turns into '_'.
    uint32_t cp = len == 1 ? c : c & (0xff >> (len + 1));
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    i += len;
    return cp;
}

bool is_white(uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0d) || cp == 0x20 || cp == 0x85 || cp == 0xa0 ||
           cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 || cp == 0x2029 ||
           cp == 0x202f || cp == 0x205f || cp == 0x3000;
}

bool forbidden(uint32_t cp) {
    // This covers C0 controls, DEL and the C1 range, plus the nine punctuation characters that
    // file names may not hold.
    return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == '"' || cp == '*' || cp == '/' ||
           cp == ':' || cp == '<' || cp == '>' || cp == '?' || cp == '\\' || cp == '|';
}

Error downloads_error() {
    return Error::other("Couldn't find the Downloads folder: no Downloads or home folder is known");
}

}  // namespace

Result<fs::path> downloads_folder(const DataPaths& paths) {
    // An empty path means neither a Downloads nor a home folder was known. create_directories
    // succeeds when the folder already exists.
    if (paths.downloads.empty()) return downloads_error();
    std::error_code ec;
    fs::create_directories(paths.downloads, ec);
    if (ec) return Error::io(os_error_text(ec.value()));
    return paths.downloads;
}

std::string export_file_name(std::string_view title) {
    struct Char {
        uint32_t cp;
        std::string text;
    };
    // Each character keeps its original bytes, so everything that is not replaced is copied into
    // the name unchanged.
    std::vector<Char> chars;
    for (size_t i = 0; i < title.size();) {
        size_t start = i;
        uint32_t cp = next_char(title, i);
        // A replacement is stored with code point '_', so it is never trimmed as a blank or a dot.
        if (forbidden(cp)) chars.push_back({'_', "_"});
        else chars.push_back({cp, std::string(title.substr(start, i - start))});
    }
    // Blanks and full stops at either end, repeated until neither is left there, so a
    // title of only dots and spaces gives the fallback name.
    size_t b = 0, e = chars.size();
    // Blanks and dots are trimmed in one pass, so " . a . " becomes "a".
    auto trimmable = [&](uint32_t cp) { return is_white(cp) || cp == '.'; };
    while (b < e && trimmable(chars[b].cp)) ++b;
    while (e > b && trimmable(chars[e - 1].cp)) --e;
    // The cut counts characters, not bytes. 120 characters of three-byte text give 360 bytes.
    if (e - b > 120) e = b + 120;
    std::string out;
    for (size_t k = b; k < e; ++k) out += chars[k].text;
    return out.empty() ? "note" : out;
}

std::string word_document(std::string_view title, std::string_view html) {
    std::string escaped;
    // Only &, < and > are escaped in the title. The HTML body is inserted as given.
    for (char c : title) {
        if (c == '&') escaped += "&amp;";
        else if (c == '<') escaped += "&lt;";
        else if (c == '>') escaped += "&gt;";
        else escaped += c;
    }
    std::string out =
        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:w=\"urn:schemas-microsoft-com:office:word\" "
        "xmlns=\"http://www.w3.org/TR/REC-html40\">\n"
        "<head><meta charset=\"utf-8\"><title>";
    out += escaped;
    out +=
        "</title>\n"
        "<style>body{font-family:Calibri,Segoe UI,sans-serif;line-height:1.5;}"
        "table{border-collapse:collapse;}td,th{border:1px solid #cbd5e1;padding:4pt 6pt;}"
        "pre,code{font-family:Consolas,monospace;}blockquote{border-left:3pt solid #cbd5e1;"
        "margin-left:0;padding-left:9pt;color:#475569;}</style></head>\n"
        "<body>";
    out += html;
    out += "</body></html>";
    return out;
}

Result<fs::path> write_unique(const fs::path& dir, const std::string& name, const std::string& ext,
                              std::string_view content) {
    for (uint64_t n = 0;; ++n) {
        // With n = 0 the name is "name.ext"; after that it is "name (1).ext", "name (2).ext" and
        // so on.
        std::string file = n == 0 ? name + "." + ext : name + " (" + std::to_string(n) + ")." + ext;
        fs::path candidate = dir / file;
        // Created exclusively: a file that appears meanwhile is never overwritten.
        QN_TRY(bool created, write_new_file(candidate, content));
        // A false result means the name is already taken. The loop ends only on a created file or
        // an error that QN_TRY returns.
        if (!created) continue;
        return candidate;
    }
}

Result<Json> export_doc(CommandContext& ctx, ExportDocArgs args) {
    QN_TRY(fs::path dir, downloads_folder(ctx.app.paths));
    QN_TRY(fs::path written, write_unique(dir, export_file_name(args.title), "doc",
                                          word_document(args.title, args.html)));
    return Json(written.string());
}

}  // namespace qn::exporting
