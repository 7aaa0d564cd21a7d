// JSON string escaping with UTF-8 validation.
#include "util/json_writer.h"

#include <cstring>

namespace qn {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not valid.
size_t utf8_sequence(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    size_t n = s.size() - i;
    auto cont = [&](size_t k) { return (b(k) & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return n >= 2 && cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (n < 3 || !cont(i + 1) || !cont(i + 2)) return 0;
        if (c == 0xE0 && b(i + 1) < 0xA0) return 0;  // overlong
        if (c == 0xED && b(i + 1) > 0x9F) return 0;  // surrogates
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (n < 4 || !cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
        if (c == 0xF0 && b(i + 1) < 0x90) return 0;
        if (c == 0xF4 && b(i + 1) > 0x8F) return 0;
        return 4;
    }
    return 0;
}

// Bytes that end a run copied as they are: control characters, '"', '\\' and every
// byte of a multi-byte sequence (checked before it is copied).
struct PlainTable {
    bool stop[256] = {};
    constexpr PlainTable() {
        for (int c = 0; c < 256; ++c) stop[c] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
    }
};
constexpr PlainTable kPlain;

}  // namespace

bool is_plain_json_ascii(std::string_view s) {
    // Eight bytes at a time: a byte below 0x20, equal to '"' or '\\', or with its high bit
    // set shows up as a high bit in one of these words.
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    auto below = [](uint64_t w, uint64_t n) { return (w - ones * n) & ~w & highs; };
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        if ((w & highs) | below(w, 0x20) | below(w ^ (ones * '"'), 1) |
            below(w ^ (ones * '\\'), 1)) {
            return false;
        }
    }
    for (; i < s.size(); ++i) {
        if (kPlain.stop[static_cast<unsigned char>(s[i])]) return false;
    }
    return true;
}

void append_json_string(std::string& out, std::string_view s) {
    out += '"';
    append_json_string_content(out, s);
    out += '"';
}

void append_json_string_content(std::string& out, std::string_view s) {
    static const char* hex = "0123456789abcdef";
    size_t i = 0;
    while (i < s.size()) {
        // Copy the longest run that needs no escaping in one go.
        size_t run = i;
        while (run < s.size() && !kPlain.stop[static_cast<unsigned char>(s[run])]) ++run;
        out.append(s.data() + i, run - i);
        i = run;
        if (i >= s.size()) break;
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            size_t len = utf8_sequence(s, i);
            if (len == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(s.data() + i, len);
                i += len;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xf];
        }
        ++i;
    }
}

}  // namespace qn
