// Writing JSON text directly, for answers too large to build as a JSON tree first. The
// output matches to_json_text: compact, non-ASCII kept as UTF-8, invalid UTF-8 replaced by
// U+FFFD.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace qn {

// Appends `s` as a JSON string (with its quotes). Any thread.
void append_json_string(std::string& out, std::string_view s);
// The same without the quotes, for callers that write them with the text around.
void append_json_string_content(std::string& out, std::string_view s);
// True when `s` is ASCII that a JSON string holds as it is (no control characters, no
// '"' or '\\'), so that appending it is a plain copy.
bool is_plain_json_ascii(std::string_view s);

inline void append_json_bool(std::string& out, bool v) { out += v ? "true" : "false"; }

inline void append_json_int(std::string& out, int64_t v) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, static_cast<size_t>(end - buf));
}

}  // namespace qn
