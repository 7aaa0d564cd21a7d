// Strict JSON reading (duplicate keys refused) and compact writing.
#include "util/json.h"

#include <set>
#include <vector>

namespace qn {

Result<Json> parse_json_strict(std::string_view text) {
    // Holds one key set for each object still open, innermost last, so the same key in two
    // different objects, nested or side by side, is not a duplicate.
    std::vector<std::set<std::string>> keys;
    std::string duplicate;
    auto callback = [&](int /*depth*/, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start: keys.emplace_back(); break;
            case Json::parse_event_t::object_end:
                if (!keys.empty()) keys.pop_back();
                break;
            case Json::parse_event_t::key:
                // insert reports false when the key is already in the innermost object's set; only
                // the first such key is kept for the message.
                if (!keys.empty() && !keys.back().insert(parsed.get<std::string>()).second &&
                    duplicate.empty()) {
                    duplicate = parsed.get<std::string>();
                }
                break;
            default: break;
        }
        // Returning true keeps every parsed value; the callback only watches.
        return true;
    };
    try {
        Json value = Json::parse(text.begin(), text.end(), callback);
        // A duplicate does not stop parsing: the whole text is read first, and a syntax error
        // thrown on the way wins over it.
        if (!duplicate.empty()) return Error::other("duplicate field `" + duplicate + "`");
        return value;
    } catch (const Json::exception& e) {
        return Error::other(e.what());
    }
}

std::string to_json_text(const Json& value) {
    // An indent of -1 gives compact text with non-ASCII left unescaped; with the replace handler,
    // invalid UTF-8 becomes U+FFFD instead of throwing.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string describe_json_type(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        // The text also shows the value: 5 gives integer followed by 5 in backquotes, and the
        // string a gives string followed by "a", quoted by dump.
        case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        case Json::value_t::number_integer: return "integer `" + value.dump() + "`";
        case Json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
        case Json::value_t::number_float: return "floating point `" + value.dump() + "`";
        case Json::value_t::string: return "string " + value.dump();
        case Json::value_t::array: return "sequence";
        case Json::value_t::object: return "map";
        default: return "value";
    }
}

}  // namespace qn
