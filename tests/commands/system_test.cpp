// Preferences saved by the front end, and links handed to the system's default handler.
#include <gtest/gtest.h>

#include "support/host_fixture.h"

namespace qn {
namespace {

using test::read_text;
using test::write_text;

class SystemCommandsTest : public test::HostTest {
protected:
    void SetUp() override { start(std::move(*Database::open_memory())); }
};

// Only keys with the "quillnests:" prefix are kept, written sorted with two-space indent and
// escaped quotes, and with no newline after the closing brace.
TEST_F(SystemCommandsTest, SavePreferencesKeepsOnlyPrefixedKeysSortedWithoutFinalNewline) {
    ok("save_preferences", {{"prefs",
                             {{"quillnests:zoom", "1.1"},
                              {"other", "dropped"},
                              {"quillnests:themeMode", "dark \"x\""}}}});
    EXPECT_EQ(read_text(paths_.settings_file()),
              "{\n  \"quillnests:themeMode\": \"dark \\\"x\\\"\",\n  \"quillnests:zoom\": \"1.1\"\n}");
    // The whole file is replaced: a key no longer sent disappears.
    ok("save_preferences", {{"prefs", Json::object()}});
    EXPECT_EQ(read_text(paths_.settings_file()), "{}");
}

// An integer value fails argument decoding; the message names the `prefs` key and the command, and
// no settings file is created.
TEST_F(SystemCommandsTest, SavePreferencesRejectsNonStringValuesBeforeWriting) {
    std::string m = fails("save_preferences", {{"prefs", {{"quillnests:a", 1}}}});
    EXPECT_NE(m.find("prefs"), std::string::npos) << m;
    EXPECT_NE(m.find("save_preferences"), std::string::npos) << m;
    EXPECT_FALSE(std::filesystem::exists(paths_.settings_file()));
}

// The temporary file's write fails, the error carries the "File system error: " prefix, and the
// blocking folder is left as it was.
TEST_F(SystemCommandsTest, FailedReplacementIsAFileSystemErrorAndChangesNothing) {
    // A folder where the temporary file would go makes the replacement fail.
    std::filesystem::create_directories(paths_.documents_root / "settings.json" / "x");
    std::string m = fails("save_preferences", {{"prefs", {{"quillnests:a", "2"}}}});
    EXPECT_EQ(m.rfind("File system error: ", 0), 0u) << m;
    EXPECT_TRUE(std::filesystem::exists(paths_.documents_root / "settings.json" / "x"));
}

// Surrounding whitespace is trimmed and the scheme is matched without regard to case; the rest of
// the link is passed through unchanged.
TEST_F(SystemCommandsTest, OpenExternalChecksTheSchemeAndPassesTheTrimmedLink) {
    const std::pair<const char*, const char*> accepted[] = {
        {"  HTTPS://Example.org/A?b=C  ", "HTTPS://Example.org/A?b=C"},
        {"http://x", "http://x"},
        {"\tmailto:someone@example.org\n", "mailto:someone@example.org"},
    };
    for (const auto& [url, passed] : accepted) {
        launcher_.opened.clear();
        ok("open_external", {{"url", url}});
        ASSERT_EQ(launcher_.opened.size(), 1u) << url;
        EXPECT_EQ(launcher_.opened[0], passed);
    }
    launcher_.opened.clear();
    // Other schemes, an empty link, "http:/x" with one slash and " mailto" without a colon are all
    // refused with the same message.
    for (const char* url : {"file:///etc/passwd", "ftp://example.org", "javascript:alert(1)",
                            "", "http:/x", " mailto"}) {
        EXPECT_EQ(fails("open_external", {{"url", url}}),
                  "Only http(s) and mailto links can be opened.")
            << url;
    }
    // No refused link reaches the launcher.
    EXPECT_TRUE(launcher_.opened.empty());
}

}  // namespace
}  // namespace qn
