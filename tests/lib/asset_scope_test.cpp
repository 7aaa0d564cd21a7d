// The asset scope: only regular files whose canonical path lies inside one of the five
// media folders, whatever the spelling of the request.
#include "lib/asset_scope.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace qn {
namespace {

namespace fs = std::filesystem;

class AssetScopeTest : public ::testing::Test {
protected:
    AssetScopeTest() {
        paths_.app_data = dir_ / "data";
        paths_.documents_root = dir_ / "docs";
        test::write_text(paths_.assets() / "pic.png", "png");
        test::write_text(paths_.assets() / "signatures" / "me.png", "sig");
        test::write_text(paths_.trash() / "assets" / "old.png", "old");
        test::write_text(paths_.backgrounds() / "home.jpg", "bg");
        test::write_text(paths_.app_data / "notes" / "assets" / "legacy.png", "legacy");
        test::write_text(paths_.app_data / "backgrounds" / "legacy.jpg", "legacy");
        test::write_text(paths_.notes() / "note.md", "note");
        test::write_text(paths_.documents_root / "notes" / "assets2" / "x.png", "x");
        test::write_text(paths_.assets() / ".hidden", "hidden");
        test::write_text(paths_.assets() / ".dir" / "in.png", "in");
        test::write_text(dir_ / "secret.txt", "secret");
        fs::create_symlink(dir_ / "secret.txt", paths_.assets() / "link-out.png");
        fs::create_symlink(paths_.assets() / "pic.png", paths_.notes() / "link-in.png");
        fs::create_symlink(paths_.assets() / "pic.png", paths_.assets() / "alias.png");
        fs::create_directories(paths_.assets() / "folder");
        // Dot-named requests that lead to plain files inside.
        fs::create_symlink(paths_.assets() / "pic.png", paths_.assets() / ".alias.png");
        fs::create_directory_symlink(paths_.assets() / "signatures", paths_.assets() / ".sigs");
    }
    AssetVerdict verdict(const std::string& p) { return scope().check(p).verdict; }
    AssetScope scope() { return AssetScope::for_paths(paths_); }
    std::string s(const fs::path& p) { return p.string(); }

    test::TempDir dir_;
    DataPaths paths_;
};

TEST_F(AssetScopeTest, AllowsFilesInsideEachOfTheFiveFolders) {
    for (const fs::path& p :
         {paths_.assets() / "pic.png", paths_.assets() / "signatures" / "me.png",
          paths_.trash() / "assets" / "old.png", paths_.backgrounds() / "home.jpg",
          paths_.app_data / "notes" / "assets" / "legacy.png",
          paths_.app_data / "backgrounds" / "legacy.jpg", paths_.assets() / "alias.png",
          paths_.notes() / "link-in.png" /* a link whose target lies inside */}) {
        AssetCheck c = scope().check(p.string());
        EXPECT_EQ(c.verdict, AssetVerdict::Allowed) << p;
    }
    EXPECT_EQ(scope().check(s(paths_.assets() / "alias.png")).path,
              fs::canonical(paths_.assets() / "pic.png"));
}

TEST_F(AssetScopeTest, RefusesEverythingElse) {
    const std::string a = s(paths_.assets());
    struct Case {
        std::string path;
        AssetVerdict expected;
    } cases[] = {
        {a + "/../note.md", AssetVerdict::Forbidden},                 // parent step
        {a + "/../../../secret.txt", AssetVerdict::Forbidden},        // out of the root
        {a + "/signatures/../pic.png", AssetVerdict::Forbidden},      // `..` even when it stays inside
        {a + "/./pic.png", AssetVerdict::Forbidden},                  // `.` component
        {a + "/link-out.png", AssetVerdict::Forbidden},               // symlink leading out
        {a + "/.hidden", AssetVerdict::Forbidden},                    // dotfile
        {a + "/.dir/in.png", AssetVerdict::Forbidden},                // dot folder
        {a + "/.alias.png", AssetVerdict::Forbidden},                 // dot-named link to a file inside
        {a + "/.sigs/me.png", AssetVerdict::Forbidden},               // through a dot-named folder link
        {s(paths_.notes() / "assets2" / "x.png"), AssetVerdict::Forbidden},  // prefix trick
        {a, AssetVerdict::Forbidden},                                 // the root itself
        {a + "/folder", AssetVerdict::Forbidden},                     // a folder
        {s(paths_.notes() / "note.md"), AssetVerdict::Forbidden},     // notes are not assets
        {"relative/pic.png", AssetVerdict::Forbidden},
        {"", AssetVerdict::Forbidden},
        {a + std::string("/pic.png\0.txt", 13), AssetVerdict::Forbidden},  // NUL
        {a + "/missing.png", AssetVerdict::NotFound},
    };
    for (const auto& c : cases) EXPECT_EQ(verdict(c.path), c.expected) << c.path;
}

// The file is opened once and the opened file is what was checked: swapping the name for
// a link out of the scope afterwards changes nothing about what is read.
TEST_F(AssetScopeTest, TheCheckedFileIsTheOneRead) {
    const fs::path pic = paths_.assets() / "pic.png";
    AssetCheck c = scope().check(s(pic));
    ASSERT_EQ(c.verdict, AssetVerdict::Allowed);
    ASSERT_TRUE(c.file);
    fs::create_symlink(dir_ / "secret.txt", paths_.assets() / "swap");
    fs::rename(paths_.assets() / "swap", pic);
    char buf[16];
    long long n = c.file->read_at(0, buf, sizeof buf);
    ASSERT_GE(n, 0);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "png");
    EXPECT_EQ(c.file->size(), 3u);
    EXPECT_EQ(verdict(s(pic)), AssetVerdict::Forbidden);
}

TEST_F(AssetScopeTest, APipeIsRefusedWithoutBlocking) {
    ASSERT_EQ(::mkfifo((paths_.assets() / "pipe.png").c_str(), 0644), 0);
    EXPECT_EQ(verdict(s(paths_.assets() / "pipe.png")), AssetVerdict::Forbidden);
}

TEST_F(AssetScopeTest, PercentDecodingRefusesMalformedAndNulEscapes) {
    EXPECT_EQ(percent_decode("%2Fa%20b%2e%2E"), "/a b..");
    EXPECT_EQ(percent_decode("a+b"), "a+b");
    EXPECT_EQ(percent_decode("%252e"), "%2e");  // decoded once only
    for (const char* bad : {"%00", "a%0", "%zz", "%"}) EXPECT_FALSE(percent_decode(bad)) << bad;
    // Encoded traversal decodes to a `..` component, which the scope refuses.
    auto decoded = percent_decode(s(paths_.assets()) + "%2F%2e%2e%2Fnote.md");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(verdict(*decoded), AssetVerdict::Forbidden);
}

}  // namespace
}  // namespace qn
