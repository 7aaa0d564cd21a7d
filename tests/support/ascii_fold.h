// Texts compared as SQLite's NOCASE collation compares them: ASCII capitals folded, nothing
// else.
#pragma once

#include <string>

namespace qn::test {

inline std::string ascii_folded(std::string s) {
    for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return s;
}

}  // namespace qn::test
