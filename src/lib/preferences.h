// The saved preferences (settings.json in the documents root): reading them for the
// initialisation script of every new window and for the start-up window size, and
// replacing them whole when the front end mirrors its choices.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "util/error.h"
#include "util/json.h"

namespace qn {

// The prefix every stored preference key carries.
inline constexpr const char* kPreferencePrefix = "quillnests:";

// The preferences object, or nothing when the file is missing, unreadable, not JSON, or
// JSON that is not an object. Any thread.
std::optional<Json> load_preferences(const std::filesystem::path& file);

// "window.__QUILLNEST_PREFS__ = " + the preferences as compact JSON (or null) + ";".
// Built each time a window is created. Any thread.
std::string preferences_script(const std::filesystem::path& file);

// True when the main window is to be maximised: false only when the preferences hold
// "quillnests:startupWindow" with the string value "half". Any thread.
bool read_startup_window(const std::filesystem::path& file);

// The text settings.json holds for these preferences: keys with the prefix only, sorted
// by byte order, two-space indentation, no final line break. Fails with "Couldn't encode
// settings: …" when a value cannot be written as JSON.
Result<std::string> encode_preferences(const std::map<std::string, std::string>& prefs);

// Replaces settings.json atomically with the encoded preferences (creating its folder);
// the previous file stays whole when anything fails. Any thread.
Status save_preferences(const std::filesystem::path& file,
                        const std::map<std::string, std::string>& prefs);

}  // namespace qn
