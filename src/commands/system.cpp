// Preferences and external links.
#include "commands/system.h"

#include "lib/preferences.h"
#include "platform/launcher.h"

namespace qn::system_commands {

// Only a JSON object whose values are all strings is accepted. For example,
// {"theme":"dark","size":12} throws ArgError for "prefs" with "invalid type: … expected a string"
// once it reaches the value 12.
SavePreferencesArgs SavePreferencesArgs::decode(const ArgReader& r) {
    const Json& v = r.value("prefs");
    if (!v.is_object()) {
        throw ArgError("prefs", "invalid type: " + describe_json_type(v) + ", expected a map");
    }
    SavePreferencesArgs out;
    // The first bad value aborts the whole decode. `out` is then discarded, so no partial map of
    // preferences ever reaches the handler.
    for (const auto& [key, value] : v.items()) {
        if (!value.is_string()) {
            throw ArgError("prefs",
                           "invalid type: " + describe_json_type(value) + ", expected a string");
        }
        out.prefs[key] = value.get<std::string>();
    }
    return out;
}

namespace {

// This covers ASCII space plus the control characters 9 through 13: tab, line feed, vertical tab,
// form feed and carriage return.
bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && is_space(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && is_space(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

}  // namespace

Result<std::string> check_external_link(const std::string& url) {
    std::string link = trim(url);
    std::string lower = link;
    for (auto& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    bool accepted = link.size() >= 7 && (lower.rfind("http://", 0) == 0 ||
                                         lower.rfind("https://", 0) == 0 ||
                                         lower.rfind("mailto:", 0) == 0);
    if (!accepted) return Error::validation("Only http(s) and mailto links can be opened.");
    return link;
}

Result<Json> save_preferences(CommandContext& ctx, SavePreferencesArgs args) {
    QN_CHECK(qn::save_preferences(ctx.app.paths.settings_file(), args.prefs));
    return Json(nullptr);
}

Result<Json> open_external(CommandContext& ctx, OpenExternalArgs args) {
    // The link is validated before the launcher is looked up, so a rejected scheme is reported
    // even when no launcher service exists.
    QN_TRY(std::string link, check_external_link(args.url));
    if (!ctx.services.launcher) return Error::io("no handler for links is available");
    QN_CHECK(ctx.services.launcher->open_uri(link));
    return Json(nullptr);
}

}  // namespace qn::system_commands
