// Text helpers of the note store: UTF-8 checks, Unicode trimming and lower-casing.
// Lower-casing uses the C.UTF-8 locale's case tables, plus the two mappings that are
// not one code point to one (capital I with dot above, and the final form of sigma).
#include <locale.h>

#include <clocale>
#include <cstring>
#include <cwctype>

#include "notes/note.h"

namespace qn::notes {

namespace {

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i, or -1 (and
// advances by one byte) for an invalid sequence.
int32_t decode(std::string_view s, size_t& i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int len = 0;
    int32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        ++i;
        return -1;
    }
    if (i + len > s.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k < len; ++k) {
        unsigned char cc = b(i + k);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += len;
    return cp;
}

void encode(std::string& out, int32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool is_white_space(int32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

locale_t utf8_locale() {
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l;
    }();
    return loc;
}

int32_t simple_lower(int32_t cp) {
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    locale_t loc = utf8_locale();
    if (!loc) return cp;
    return static_cast<int32_t>(towlower_l(static_cast<wint_t>(cp), loc));
}

bool is_cased(int32_t cp) {
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
    locale_t loc = utf8_locale();
    if (!loc) return false;
    auto w = static_cast<wint_t>(cp);
    return towlower_l(w, loc) != w || towupper_l(w, loc) != w;
}

bool is_case_ignorable(int32_t cp) {
    return cp == '\'' || cp == '.' || cp == ':' || cp == '^' || cp == '`' || cp == 0xAD ||
           cp == 0xB7 || cp == 0x2019 || (cp >= 0x300 && cp <= 0x36F);
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        // Runs of ASCII are checked eight bytes at a time.
        if (i + 8 <= s.size()) {
            uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        if (decode(s, i) < 0) return false;
    }
    return true;
}

std::string utf8_lossy(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        size_t start = i;
        int32_t cp = decode(s, i);
        if (cp < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(s.substr(start, i - start));
    }
    return out;
}

std::string trim(std::string_view s) {
    size_t first = std::string_view::npos, last = 0;
    size_t i = 0;
    while (i < s.size()) {
        size_t start = i;
        int32_t cp = decode(s, i);
        if (cp < 0 || !is_white_space(cp)) {
            if (first == std::string_view::npos) first = start;
            last = i;
        }
    }
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, last - first));
}

std::string unicode_lower(std::string_view s) {
    // Fast path for ASCII text.
    bool ascii = true;
    for (unsigned char c : s) {
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    }
    std::string out;
    out.reserve(s.size());
    if (ascii) {
        for (char c : s) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        return out;
    }
    std::vector<int32_t> cps;
    std::vector<std::string_view> raw;
    size_t i = 0;
    while (i < s.size()) {
        size_t start = i;
        cps.push_back(decode(s, i));
        raw.push_back(s.substr(start, i - start));
    }
    for (size_t k = 0; k < cps.size(); ++k) {
        int32_t cp = cps[k];
        if (cp < 0) {
            out.append(raw[k]);
        } else if (cp == 0x130) {
            out += "i\xCC\x87";  // i followed by a combining dot above
        } else if (cp == 0x3A3) {
            // Final sigma: after a cased letter and not before one (case-ignorable
            // characters in between do not count).
            bool before = false, after = false;
            for (size_t j = k; j-- > 0;) {
                if (cps[j] >= 0 && is_case_ignorable(cps[j])) continue;
                before = cps[j] >= 0 && is_cased(cps[j]);
                break;
            }
            for (size_t j = k + 1; j < cps.size(); ++j) {
                if (cps[j] >= 0 && is_case_ignorable(cps[j])) continue;
                after = cps[j] >= 0 && is_cased(cps[j]);
                break;
            }
            encode(out, before && !after ? 0x3C2 : 0x3C3);
        } else {
            encode(out, simple_lower(cp));
        }
    }
    return out;
}

}  // namespace qn::notes
