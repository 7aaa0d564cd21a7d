// Commands of the "windows, preferences, system" group that need no window toolkit:
// saving the preferences and handing web and mail links to the system's default handler.
#pragma once

#include <map>
#include <string>

#include "commands/registry.h"

namespace qn::system_commands {

struct SavePreferencesArgs {
    std::map<std::string, std::string> prefs;
    static SavePreferencesArgs decode(const ArgReader& r);
};

struct OpenExternalArgs {
    std::string url;
    static OpenExternalArgs decode(const ArgReader& r) { return {r.str("url")}; }
};

// The trimmed link when it may be opened (http://, https:// or mailto:, any letter case),
// otherwise "Only http(s) and mailto links can be opened.". Any thread.
Result<std::string> check_external_link(const std::string& url);

Result<Json> save_preferences(CommandContext& ctx, SavePreferencesArgs args);
Result<Json> open_external(CommandContext& ctx, OpenExternalArgs args);

}  // namespace qn::system_commands
