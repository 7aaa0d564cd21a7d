// Window, print and autostart commands over fake platform services, and the XDG autostart
// entry itself.
#include "commands/windows.h"

#include <gtest/gtest.h>

#include "commands/dispatcher.h"
#include "platform/autostart.h"
#include "platform/windows.h"
#include "support/host_fixture.h"

namespace qn {
namespace {

namespace fs = std::filesystem;

class FakeWindows : public WindowHost {
public:
    Result<std::string> open_window() override {
        if (!open_error.empty()) return Error::other(open_error);
        return std::string("win-0123");
    }
    Status print_to_pdf(const std::string& label, const fs::path& path, std::chrono::milliseconds limit) override {
        printed_label = label;
        printed_path = path;
        this->limit = limit;
        if (!print_error.empty()) return Error::other(print_error);
        test::write_text(path, "%PDF-1.5");
        return {};
    }
    std::string open_error, print_error, printed_label;
    fs::path printed_path;
    std::chrono::milliseconds limit{0};
};

// `fail` makes reading and enabling fail with an I/O error, while `disable` always succeeds.
class FakeAutostart : public Autostart {
public:
    Result<bool> is_enabled() override {
        if (fail) return Error::io("Permission denied (os error 13)");
        return enabled;
    }
    Status enable() override {
        if (fail) return Error::io("Permission denied (os error 13)");
        enabled = true;
        return {};
    }
    Status disable() override {
        enabled = false;
        return {};
    }
    bool enabled = false, fail = false;
};

class WindowCommandsTest : public ::testing::Test {
protected:
    // Can be called twice in one test; each call builds a new dispatcher over the same temp
    // folder, with the window service only when `with_windows` is true, and always with the fake
    // autostart.
    void start(bool with_windows) {
        paths_ = test::temp_paths(dir_);
        Services services;
        services.autostart = &autostart_;
        if (with_windows) services.windows = &windows_;
        dispatcher_ = std::make_unique<Dispatcher>(
            std::make_shared<AppState>(paths_, std::move(*Database::open_memory())), services, 2);
    }
    // Requests come from the "main" window unless a test names another.
    Response call(const std::string& command, Json args = Json::object(), std::string window = "main") {
        Request r;
        r.command = command;
        r.args = std::move(args);
        r.window = std::move(window);
        return dispatcher_->call(std::move(r));
    }
    test::TempDir dir_;
    DataPaths paths_;
    FakeWindows windows_;
    FakeAutostart autostart_;
    std::unique_ptr<Dispatcher> dispatcher_;
};

// The calling window's label is what gets printed, under a 60000 ms limit; the second call, from
// "main", still collides on the name and gets " (1)".
TEST_F(WindowCommandsTest, ExportPdfPrintsTheCallingWindowToAUniquePath) {
    start(true);
    Response first = call("export_pdf", {{"title", "Plan: Q1/Q2?"}}, "win-abc");
    ASSERT_TRUE(first.ok) << first.message;
    EXPECT_EQ(first.value, (paths_.downloads / "Plan_ Q1_Q2_.pdf").string());
    EXPECT_EQ(windows_.printed_label, "win-abc");
    EXPECT_EQ(windows_.limit, std::chrono::milliseconds(60000));
    Response second = call("export_pdf", {{"title", "Plan: Q1/Q2?"}});
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.value, (paths_.downloads / "Plan_ Q1_Q2_ (1).pdf").string());
    Response dots = call("export_pdf", {{"title", " . . "}});
    EXPECT_EQ(dots.value, (paths_.downloads / "note.pdf").string());
}

// Print errors are prefixed with "PDF export failed: ", except the timeout text, which comes back
// unchanged.
TEST_F(WindowCommandsTest, ExportPdfFailuresCarryTheirMessages) {
    start(true);
    windows_.print_error = "WebKit couldn't write the PDF file.";
    EXPECT_EQ(call("export_pdf", {{"title", "a"}}).message, "PDF export failed: WebKit couldn't write the PDF file.");
    windows_.print_error = "PDF export timed out.";
    EXPECT_EQ(call("export_pdf", {{"title", "a"}}).message, "PDF export timed out.");

    // Without a window service the command fails with the browser-mode message.
    start(false);
    EXPECT_EQ(call("export_pdf", {{"title", "a"}}).message,
              "PDF export failed: there is no window to print in browser mode.");
}

TEST_F(WindowCommandsTest, OpenNewWindowReportsTheToolkitText) {
    start(true);
    EXPECT_TRUE(call("open_new_window").ok);
    windows_.open_error = "no display";
    EXPECT_EQ(call("open_new_window").message, "Couldn't open a new window: no display");
    start(false);
    EXPECT_EQ(call("open_new_window").message,
              "Couldn't open a new window: there are no windows in browser mode.");
}

// The enabled state set through `set_autostart` is read back by `get_autostart`; once the fake
// fails, each command wraps the I/O text in its own prefix.
TEST_F(WindowCommandsTest, AutostartCommands) {
    start(false);
    EXPECT_EQ(call("get_autostart").value, false);
    EXPECT_TRUE(call("set_autostart", {{"enabled", true}}).ok);
    EXPECT_EQ(call("get_autostart").value, true);
    autostart_.fail = true;
    EXPECT_EQ(call("get_autostart").message,
              "Couldn't read the startup setting: Permission denied (os error 13)");
    EXPECT_EQ(call("set_autostart", {{"enabled", true}}).message,
              "Couldn't update the startup setting: Permission denied (os error 13)");
}

// With HOME at the temp dir, the entry lives in .config/autostart; `enable` writes it and
// `disable` removes it.
TEST(XdgAutostart, WritesAndRemovesTheEntry) {
    test::TempDir dir;
    test::IsolatedHome home(dir.path());
    XdgAutostart autostart(fs::path("/opt/My Apps/quill\"nest$"));
    auto entry = dir / ".config/autostart/quillnest.desktop";
    EXPECT_EQ(*autostart.is_enabled(), false);
    ASSERT_TRUE(autostart.enable());
    EXPECT_EQ(*autostart.is_enabled(), true);
    std::string text = test::read_text(entry);
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
    // Quoted, with the reserved characters escaped, then escaped again as a desktop string.
    EXPECT_NE(text.find("Exec=\"/opt/My Apps/quill\\\\\"nest\\\\$\"\n"), std::string::npos) << text;
    test::write_text(entry, text + "Hidden=true\n");
    // An entry that contains Hidden=true counts as disabled even though the file exists.
    EXPECT_EQ(*autostart.is_enabled(), false);
    ASSERT_TRUE(autostart.disable());
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_TRUE(autostart.disable());  // already off
}

}  // namespace
}  // namespace qn
