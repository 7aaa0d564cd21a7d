// settings.json: load, script for new windows, start-up window size, atomic save.
#include "lib/preferences.h"

#include <system_error>

#include "util/atomic_file.h"

namespace qn {

namespace fs = std::filesystem;

std::optional<Json> load_preferences(const fs::path& file) {
    // Every failure of reading, parsing or shape collapses into nullopt, so a damaged
    // settings.json reads the same as a missing one.
    auto text = read_regular_file(file, RegularFileRules{uint64_t{16} << 20});
    if (!text) return std::nullopt;
    auto parsed = parse_json_strict(*text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return std::move(*parsed);
}

std::string preferences_script(const fs::path& file) {
    auto prefs = load_preferences(file);
    // A missing or invalid file still yields a valid statement that sets the global to null.
    return "window.__QUILLNEST_PREFS__ = " + (prefs ? to_json_text(*prefs) : std::string("null")) +
           ";";
}

bool read_startup_window(const fs::path& file) {
    auto prefs = load_preferences(file);
    if (!prefs) return true;
    auto it = prefs->find("quillnests:startupWindow");
    // Defaults to maximised: a missing key, a non-string value, or any string other than "half"
    // all return true.
    if (it == prefs->end() || !it->is_string()) return true;
    return it->get<std::string>() != "half";
}

Result<std::string> encode_preferences(const std::map<std::string, std::string>& prefs) {
    Json object = Json::object();
    // std::map iterates in byte order of the keys.
    for (const auto& [key, value] : prefs) {
        // Keys without the prefix are dropped, so of "theme" and "quillnests:theme" only the
        // second is written.
        if (key.rfind(kPreferencePrefix, 0) != 0) continue;
        object[key] = value;
    }
    try {
        // The strict handler throws on strings that are not valid UTF-8 instead of replacing their
        // bytes, which lands in the catch below.
        return object.dump(2, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::exception& e) {
        return Error::other(std::string("Couldn't encode settings: ") + e.what());
    }
}

Status save_preferences(const fs::path& file, const std::map<std::string, std::string>& prefs) {
    QN_TRY(std::string text, encode_preferences(prefs));
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return Error::io(os_error_text(ec.value()));
    return write_file_atomic(file, text);
}

}  // namespace qn
