// Typed reading of a command's JSON arguments. A missing key or a value of the wrong
// type throws ArgError with the reader's description; the registry turns it into the
// message that names the key and the command, before any command body runs.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/request.h"
#include "util/json.h"

namespace qn {

struct ArgError : std::runtime_error {
    ArgError(std::string key, std::string detail)
        : std::runtime_error(detail), key(std::move(key)), detail(std::move(detail)) {}
    std::string key;     // the top-level argument key
    std::string detail;  // the JSON reader's description
};

// Reads fields of one JSON object. `key_for_errors` is the top-level argument key the
// object belongs to (nested records report their enclosing argument).
class ArgReader {
public:
    ArgReader(const Json& object, std::string key_for_errors = {});

    std::string str(const char* key) const;
    std::optional<std::string> opt_str(const char* key) const;  // absent or null → nullopt
    bool boolean(const char* key) const;
    std::optional<bool> opt_boolean(const char* key) const;
    uint64_t u64(const char* key) const;
    std::optional<uint64_t> opt_u64(const char* key) const;
    std::vector<std::string> strings(const char* key) const;
    std::optional<std::vector<std::string>> opt_strings(const char* key) const;
    std::vector<uint8_t> bytes(const char* key) const;
    // A nested object, read with its own reader that reports errors under this key.
    ArgReader object(const char* key) const;
    // The raw JSON value (must be present).
    const Json& value(const char* key) const;
    bool has(const char* key) const;

private:
    const Json* find(const char* key) const;
    [[noreturn]] void type_error(const char* key, const Json& v, const char* expected) const;
    std::string report_key(const char* key) const { return outer_.empty() ? key : outer_; }
    const Json* obj_;
    std::string outer_;
};

// The raw-body form of a call (save_asset_raw): the body's bytes and the extension from
// the `x-ext` header ("bin" when absent or holding a byte outside 32–126 that is not a tab).
struct RawAsset {
    std::vector<uint8_t> bytes;
    std::string ext;
};
Result<RawAsset> decode_raw_asset(const Request& request);

}  // namespace qn
