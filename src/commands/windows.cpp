// Window, print and autostart commands over the platform services.
#include "commands/windows.h"

#include "commands/export_names.h"
#include "platform/autostart.h"
#include "platform/windows.h"

namespace qn::windows_commands {

// Without the window service, as in browser mode, the command fails with a fixed message. The new
// window's label is not used: the answer is null.
Result<Json> open_new_window(CommandContext& ctx, NoArgs) {
    if (!ctx.services.windows)
        return Error::other("Couldn't open a new window: there are no windows in browser mode.");
    auto label = ctx.services.windows->open_window();
    if (!label) return Error::other("Couldn't open a new window: " + label.error().detail());
    return Json(nullptr);
}

// The destination is chosen first, so a failure to find the downloads folder is reported even in
// browser mode. The name comes from the title, made unique within that folder, with a "pdf"
// extension.
Result<Json> export_pdf(CommandContext& ctx, ExportPdfArgs args) {
    QN_TRY(auto dir, downloads_folder());
    std::filesystem::path path = unique_export_path(dir, export_file_name(args.title), "pdf");
    // Printing needs both the window service and the label of the window that sent the request.
    // With either missing, the export fails.
    if (!ctx.services.windows || ctx.request.window.empty())
        return Error::other("PDF export failed: there is no window to print in browser mode.");
    Status printed = ctx.services.windows->print_to_pdf(ctx.request.window, path, kPdfLimit);
    if (!printed) {
        const std::string& reason = printed.error().detail();
        // A timeout reason is passed on as it is, so the user reads "PDF export timed out." rather
        // than the doubled "PDF export failed: PDF export timed out.".
        if (reason == "PDF export timed out.") return Error::other(reason);
        return Error::other("PDF export failed: " + reason);
    }
    return Json(path.string());
}

Result<Json> get_autostart(CommandContext& ctx, NoArgs) {
    if (!ctx.services.autostart)
        return Error::other("Couldn't read the startup setting: start at sign-in is not available.");
    auto enabled = ctx.services.autostart->is_enabled();
    if (!enabled) return Error::other("Couldn't read the startup setting: " + enabled.error().detail());
    // On success the answer is the autostart state as a JSON boolean.
    return Json(*enabled);
}

Result<Json> set_autostart(CommandContext& ctx, SetAutostartArgs args) {
    if (!ctx.services.autostart)
        return Error::other("Couldn't update the startup setting: start at sign-in is not available.");
    // `enabled` selects `enable()` or `disable()`. Either failure is reported under the same
    // prefix.
    Status done = args.enabled ? ctx.services.autostart->enable() : ctx.services.autostart->disable();
    if (!done) return Error::other("Couldn't update the startup setting: " + done.error().detail());
    return Json(nullptr);
}

}  // namespace qn::windows_commands
