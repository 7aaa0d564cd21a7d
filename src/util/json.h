// JSON for the whole host: objects keep their key order (answers are written in the
// order the records define). Including this header is costly; it is precompiled.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "util/error.h"

namespace qn {

using Json = nlohmann::ordered_json;

// Parses JSON text, refusing an object that names one key twice. The error carries the
// reader's description. Runs on any thread.
Result<Json> parse_json_strict(std::string_view text);

// Compact JSON text of a value (UTF-8; invalid sequences replaced by U+FFFD).
std::string to_json_text(const Json& value);

// A short description of a JSON value's type, as used in argument errors
// ("a string", "an integer", …).
std::string describe_json_type(const Json& value);

}  // namespace qn
