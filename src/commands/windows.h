// Commands of the application's windows and its place in the desktop: `open_new_window`,
// `export_pdf` (prints the calling window), `get_autostart` and `set_autostart`.
#pragma once

#include "commands/registry.h"

namespace qn::windows_commands {

struct ExportPdfArgs {
    std::string title;
    static ExportPdfArgs decode(const ArgReader& r) { return {r.str("title")}; }
};

struct SetAutostartArgs {
    bool enabled;
    static SetAutostartArgs decode(const ArgReader& r) { return {r.boolean("enabled")}; }
};

// How long a PDF print may take before the export gives up.
inline constexpr std::chrono::seconds kPdfLimit{60};

Result<Json> open_new_window(CommandContext& ctx, NoArgs);
Result<Json> export_pdf(CommandContext& ctx, ExportPdfArgs args);
Result<Json> get_autostart(CommandContext& ctx, NoArgs);
Result<Json> set_autostart(CommandContext& ctx, SetAutostartArgs args);

}  // namespace qn::windows_commands
