// Writing JSON text directly, for answers too large to build as a JSON tree first. The
// output matches to_json_text: compact, non-ASCII kept as UTF-8, invalid UTF-8 replaced by
// U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qn {

// Appends `s` as a JSON string (with its quotes). Any thread.
void append_json_string(std::string& out, std::string_view s);

inline void append_json_bool(std::string& out, bool v) { out += v ? "true" : "false"; }

inline void append_json_int(std::string& out, int64_t v) { out += std::to_string(v); }

}  // namespace qn
