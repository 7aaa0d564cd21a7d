// Argument decoding with messages in the JSON reader's words.
#include "commands/args.h"

namespace qn {

namespace {
// Only integer-typed JSON values pass: an unsigned number, or a signed one that is zero or more. A
// negative such as -1 fails, and so does a floating value such as 1.5.
bool is_non_negative_integer(const Json& v) {
    return v.is_number_unsigned() || (v.is_number_integer() && v.get<int64_t>() >= 0);
}
// A function-local static, so a reader built over a non-object can point at one long-lived empty
// object. Every lookup then misses.
const Json& empty_object() {
    static const Json e = Json::object();
    return e;
}
}  // namespace

// A non-object argument (null, an array) reads as an empty object, so a required key reports
// "missing field" rather than a type error.
ArgReader::ArgReader(const Json& object, std::string key_for_errors)
    : obj_(object.is_object() ? &object : &empty_object()), outer_(std::move(key_for_errors)) {}

const Json* ArgReader::find(const char* key) const {
    auto it = obj_->find(key);
    return it == obj_->end() ? nullptr : &*it;
}

bool ArgReader::has(const char* key) const { return find(key) != nullptr; }

// The field name is added only in a nested reader. With outer "opts" and key "size", the error is
// reported under "opts" with "… at field `size`". At top level it is reported under "size" with no
// suffix.
void ArgReader::type_error(const char* key, const Json& v, const char* expected) const {
    std::string detail = "invalid type: " + describe_json_type(v) + ", expected " + expected;
    if (!outer_.empty()) detail += " at field `" + std::string(key) + "`";
    throw ArgError(report_key(key), detail);
}

// Only absence counts as missing: a key present with a null value returns that null.
const Json& ArgReader::value(const char* key) const {
    const Json* v = find(key);
    if (!v) throw ArgError(report_key(key), "missing field `" + std::string(key) + "`");
    return *v;
}

std::string ArgReader::str(const char* key) const {
    const Json& v = value(key);
    if (!v.is_string()) type_error(key, v, "a string");
    return v.get<std::string>();
}

// Absent and null both give nullopt. Any other non-string throws.
std::optional<std::string> ArgReader::opt_str(const char* key) const {
    const Json* v = find(key);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_string()) type_error(key, *v, "a string");
    return v->get<std::string>();
}

bool ArgReader::boolean(const char* key) const {
    const Json& v = value(key);
    if (!v.is_boolean()) type_error(key, v, "a boolean");
    return v.get<bool>();
}

std::optional<bool> ArgReader::opt_boolean(const char* key) const {
    const Json* v = find(key);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_boolean()) type_error(key, *v, "a boolean");
    return v->get<bool>();
}

uint64_t ArgReader::u64(const char* key) const {
    const Json& v = value(key);
    if (!is_non_negative_integer(v)) type_error(key, v, "u64");
    return v.get<uint64_t>();
}

std::optional<uint64_t> ArgReader::opt_u64(const char* key) const {
    const Json* v = find(key);
    if (!v || v->is_null()) return std::nullopt;
    if (!is_non_negative_integer(*v)) type_error(key, *v, "u64");
    return v->get<uint64_t>();
}

// The first item that is not a string throws under the whole key, so no partial list is returned.
std::vector<std::string> ArgReader::strings(const char* key) const {
    const Json& v = value(key);
    if (!v.is_array()) type_error(key, v, "a sequence");
    std::vector<std::string> out;
    out.reserve(v.size());
    for (const auto& item : v) {
        if (!item.is_string()) type_error(key, item, "a string");
        out.push_back(item.get<std::string>());
    }
    return out;
}

// A present, non-null value is handed to `strings`, which looks the key up again and checks it.
std::optional<std::vector<std::string>> ArgReader::opt_strings(const char* key) const {
    const Json* v = find(key);
    if (!v || v->is_null()) return std::nullopt;
    return strings(key);
}

std::vector<uint8_t> ArgReader::bytes(const char* key) const {
    const Json& v = value(key);
    if (!v.is_array()) type_error(key, v, "a sequence");
    std::vector<uint8_t> out;
    out.reserve(v.size());
    for (const auto& item : v) {
        // An integer outside 0–255 (300 or -1) gets "invalid value: integer `300`, expected u8".
        // Any non-integer item ("a", 1.5) gets the type error instead.
        if (!is_non_negative_integer(item) || item.get<uint64_t>() > 255) {
            if (item.is_number_integer() || item.is_number_unsigned()) {
                throw ArgError(report_key(key), "invalid value: integer `" + item.dump() +
                                                    "`, expected u8");
            }
            type_error(key, item, "u8");
        }
        out.push_back(static_cast<uint8_t>(item.get<uint64_t>()));
    }
    return out;
}

// The nested reader reports under report_key(key), so readers nested deeper still report the
// top-level key.
ArgReader ArgReader::object(const char* key) const {
    const Json& v = value(key);
    if (!v.is_object()) type_error(key, v, "a map");
    return ArgReader(v, report_key(key));
}

// A header holding any byte outside 32–126 other than a tab is ignored as a whole, and "bin" is
// kept. An empty header value passes and sets an empty extension, which store_asset later turns
// into "png".
Result<RawAsset> decode_raw_asset(const Request& request) {
    if (!request.raw) {
        return Error::validation("save_asset_raw expects a binary invoke body");
    }
    RawAsset out{request.raw->bytes, "bin"};
    auto it = request.raw->headers.find("x-ext");
    if (it != request.raw->headers.end()) {
        bool clean = true;
        for (unsigned char c : it->second) {
            if ((c < 32 || c > 126) && c != '\t') clean = false;
        }
        if (clean) out.ext = it->second;
    }
    return out;
}

}  // namespace qn
