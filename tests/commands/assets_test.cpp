// Attachments, signatures, backgrounds and storage usage.
#include "commands/assets.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <regex>

#include "support/host_fixture.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::write_text;

// Spells a string as the JSON array of byte values that data arguments take: "ab" becomes [97,
// 98].
Json bytes(const std::string& s) {
    Json a = Json::array();
    for (unsigned char c : s) a.push_back(c);
    return a;
}

// A version-4 UUID as new_uuid_v4 writes it: lower-case, 4 as the version digit and 8 to b opening
// the fourth group.
const std::regex kUuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

class AssetsTest : public test::HostTest {
protected:
    void SetUp() override {
        start_with_index();
    }
    // Sends save_asset_raw with the bytes as a binary body plus headers, the form that command
    // takes instead of JSON arguments.
    Response raw(const std::string& body, std::map<std::string, std::string> headers) {
        Request r;
        r.command = "save_asset_raw";
        r.raw = RawBody{std::vector<uint8_t>(body.begin(), body.end()), std::move(headers)};
        return dispatcher_->call(std::move(r));
    }
    // Puts a row straight into the note index; ASSERT_TRUE here returns only from this helper, not
    // from the test.
    void add_row(const std::string& id, const std::string& kind, const std::string& folder) {
        notes::NoteSummary row;
        row.id = id;
        row.kind = kind;
        row.folder = folder;
        row.path = (paths_.notes() / (id + ".md")).string();
        ASSERT_TRUE(app().db.with_index([&](notes::NoteIndex& index) { return index.upsert(row); }).ok());
    }
};

TEST(AssetNamesTest, SanitisingTable) {
    struct Case {
        const char* in;
        std::string ext, name, subdir;
    };
    // The extension is lower-cased and keeps only ASCII letters, at most 8; the name and
    // subdirectory keep case, '_' and '-', and drop dots, slashes, spaces and non-ASCII bytes, so
    // "../x" becomes "x".
    const Case cases[] = {
        {".JPEG", "jpeg", "JPEG", "JPEG"},
        {"tar.gz", "targz", "targz", "targz"},
        {"", "", "", ""},
        {"my photo!", "myphoto", "myphoto", "myphoto"},
        {"!!!", "", "", ""},
        {"../x", "x", "x", "x"},
        {"///", "", "", ""},
        {"a_b-c", "abc", "a_b-c", "a_b-c"},
        {"Ünïcode-é", "ncode", "ncode-", "ncode-"},
        {"ABCDEFGHIJK", "abcdefgh", "ABCDEFGHIJK", "ABCDEFGHIJK"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(assets::sanitize_extension(c.in), c.ext) << c.in;
        EXPECT_EQ(assets::sanitize_name(c.in), c.name) << c.in;
        EXPECT_EQ(assets::sanitize_subdir(c.in), c.subdir) << c.in;
    }
    // Names are cut to 64 characters and subdirectories to 32.
    EXPECT_EQ(assets::sanitize_name(std::string(70, 'n')), std::string(64, 'n'));
    EXPECT_EQ(assets::sanitize_subdir(std::string(40, 's')), std::string(32, 's'));
}

TEST_F(AssetsTest, SaveAssetBuildsSafePathsInsideAssets) {
    struct Case {
        Json args;
        std::string expected;  // "*" stands for a fresh UUID
    };
    // An empty extension gives png; a name or subdirectory that is null or sanitises to nothing
    // counts as absent, and an absent name becomes a fresh UUID.
    const Case cases[] = {
        {{{"ext", ".JPEG"}, {"name", "pic"}}, "assets/pic.jpeg"},
        {{{"ext", "tar.gz"}, {"name", "pic"}}, "assets/pic.targz"},
        {{{"ext", ""}, {"name", "blank"}}, "assets/blank.png"},
        {{{"ext", "png"}, {"name", "my photo!"}}, "assets/myphoto.png"},
        {{{"ext", "png"}, {"name", "!!!"}}, "assets/*.png"},
        {{{"ext", "png"}, {"name", "s"}, {"subdir", "../x"}}, "assets/x/s.png"},
        {{{"ext", "png"}, {"name", "t"}, {"subdir", "///"}}, "assets/t.png"},
        {{{"ext", "gif"}, {"subdir", "signatures"}}, "assets/signatures/*.gif"},
        {{{"ext", "png"}, {"name", nullptr}, {"subdir", nullptr}}, "assets/*.png"},
    };
    // Each case is copied, since data is added to its arguments.
    for (auto c : cases) {
        c.args["data"] = bytes("data");
        std::string rel = ok("save_asset", c.args).get<std::string>();
        auto star = c.expected.find('*');
        if (star == std::string::npos) {
            EXPECT_EQ(rel, c.expected);
        } else {
            ASSERT_EQ(rel.substr(0, star), c.expected.substr(0, star));
            std::string tail = c.expected.substr(star + 1);
            ASSERT_EQ(rel.substr(rel.size() - tail.size()), tail);
            EXPECT_TRUE(std::regex_match(rel.substr(star, rel.size() - star - tail.size()), kUuid)) << rel;
        }
        EXPECT_EQ(read_text(paths_.notes() / rel), "data") << rel;
    }
    // The "../x" subdirectory landed in assets/x, not beside the notes.
    EXPECT_FALSE(fs::exists(paths_.notes() / "x"));
}

TEST_F(AssetsTest, SavingTheSameNameTwiceKeepsTheFirstBytes) {
    Json args{{"data", bytes("first")}, {"ext", "png"}, {"name", "same"}};
    EXPECT_EQ(ok("save_asset", args), "assets/same.png");
    args["data"] = bytes("second");
    // The second save answers the same path but leaves the file as first written.
    EXPECT_EQ(ok("save_asset", args), "assets/same.png");
    EXPECT_EQ(read_text(paths_.assets() / "same.png"), "first");
}

TEST_F(AssetsTest, SaveAssetRawUsesTheHeaderOrBin) {
    struct Case {
        std::map<std::string, std::string> headers;
        std::string ext;
    };
    // No header gives bin, a header with a non-ASCII byte also gives bin, a leading tab is dropped
    // to give mp3, and "...", which sanitises to nothing, gives png.
    const Case cases[] = {{{}, "bin"}, {{{"x-ext", "WebM"}}, "webm"}, {{{"x-ext", "p\xc3\xa9ng"}}, "bin"},
                          {{{"x-ext", "\tmp3"}}, "mp3"}, {{{"x-ext", "..."}}, "png"}};
    for (const auto& c : cases) {
        // Three bytes including a NUL and 0xff, built with an explicit length so that the NUL is
        // kept.
        Response r = raw(std::string("\x00\x01\xff", 3), c.headers);
        ASSERT_TRUE(r.ok) << r.message;
        std::string rel = r.value.get<std::string>();
        EXPECT_EQ(rel.substr(rel.size() - c.ext.size() - 1), "." + c.ext) << rel;
        EXPECT_EQ(fs::file_size(paths_.notes() / rel), 3u);
    }
    // JSON arguments are refused: this command takes only a binary body.
    EXPECT_EQ(fails("save_asset_raw", {{"data", bytes("x")}}),
              "save_asset_raw expects a binary invoke body");
}

TEST_F(AssetsTest, ListAssetsShowsMediaNewestFirst) {
    // A subdirectory that does not exist lists as empty rather than failing.
    EXPECT_EQ(ok("list_assets", {{"subdir", "never-made"}}), Json::array());
    // Writes a file and backdates its modification time by age_seconds, which fixes the expected
    // order.
    auto put = [&](const std::string& rel, int age_seconds) {
        write_text(paths_.notes() / rel, "x");
        fs::last_write_time(paths_.notes() / rel,
                            fs::file_time_type::clock::now() - std::chrono::seconds(age_seconds));
    };
    put("assets/old.png", 300);
    put("assets/new.MP4", 10);
    put("assets/mid.webp", 100);
    put("assets/notes.txt", 1);
    put("assets/noext", 1);
    put("assets/doc-images/inner.png", 1);
    fs::create_directories(paths_.assets() / "folder.png");
    fs::create_symlink(paths_.assets() / "old.png", paths_.assets() / "link.png");
    // Only image and media extensions directly in assets are listed, in any case (MP4); the .txt
    // file, the file without extension, the nested file, the directory named folder.png and the
    // symlink are left out.
    EXPECT_EQ(ok("list_assets"), Json({"assets/new.MP4", "assets/mid.webp", "assets/old.png"}));
    EXPECT_EQ(ok("list_assets", {{"subdir", "doc-images"}}), Json({"assets/doc-images/inner.png"}));
    EXPECT_EQ(ok("get_assets_dir"), paths_.assets().string());
}

TEST_F(AssetsTest, DeleteAssetChecksThePathBeforeTouchingAnything) {
    write_text(paths_.notes() / "secret.md", "s");
    // Each path climbs out of assets, lies outside it, holds a dot segment, is absolute, carries a
    // colon or backslashes, or names the folder itself.
    for (const char* rel : {"../secret.md", "assets/../secret.md", "notes/x.png", "assets/./x.png",
                            "/assets/x.png", "assets/c:x.png", "assets\\..\\secret.md", "assets"}) {
        EXPECT_EQ(fails("delete_asset", {{"rel", rel}}), "Invalid file path.") << rel;
    }
    EXPECT_TRUE(fs::exists(paths_.notes() / "secret.md"));
    // No trash folder exists, so the checks ran before anything was moved.
    EXPECT_FALSE(fs::exists(paths_.trash()));
    // A path with nothing there succeeds and changes nothing.
    EXPECT_EQ(ok("delete_asset", {{"rel", "assets/missing.png"}}), nullptr);
    EXPECT_FALSE(fs::exists(paths_.trash() / "assets"));
}

TEST_F(AssetsTest, DeleteSignatureMovesItToTheTrash) {
    // Empty, spaced names and those with "..", slashes or backslashes are refused alike.
    for (const char* name : {"", "a..b", "sig/1.png", "sig 1.png", "..", "s\\1"}) {
        EXPECT_EQ(fails("delete_signature", {{"name", name}}), "invalid signature name") << name;
    }
    write_text(paths_.assets() / "signatures/signature-1.png", "sig");
    EXPECT_EQ(ok("delete_signature", {{"name", "signature-1.png"}}), nullptr);
    // Deleting moves the file out of signatures into trash/assets.
    EXPECT_FALSE(fs::exists(paths_.assets() / "signatures/signature-1.png"));
    int files = 0;
    for (auto& e : fs::directory_iterator(paths_.trash() / "assets")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 2);  // the file and its tombstone
}

TEST_F(AssetsTest, BackgroundsReplaceTheSlotFile) {
    EXPECT_EQ(ok("get_backgrounds"), Json({{"home", nullptr}, {"editor", nullptr}}));
    write_text(paths_.backgrounds() / "home.png", "old");
    // homely.png shares the slot's prefix but not its stem, so it must survive the replacement.
    write_text(paths_.backgrounds() / "homely.png", "other");
    // The leading dot is dropped and the extension lower-cased: ".JPG" gives home.jpg, which
    // replaces home.png.
    std::string path = ok("set_background", {{"slot", "home"}, {"data", bytes("new")}, {"ext", ".JPG"}});
    EXPECT_EQ(path, (paths_.backgrounds() / "home.jpg").string());
    EXPECT_EQ(read_text(path), "new");
    EXPECT_FALSE(fs::exists(paths_.backgrounds() / "home.png"));
    EXPECT_TRUE(fs::exists(paths_.backgrounds() / "homely.png"));
    EXPECT_EQ(ok("get_backgrounds"), Json({{"home", path}, {"editor", nullptr}}));
    // An extension that sanitises to nothing falls back to png.
    EXPECT_EQ(ok("set_background", {{"slot", "editor"}, {"data", bytes("e")}, {"ext", "!"}}),
              (paths_.backgrounds() / "editor.png").string());

    EXPECT_EQ(ok("clear_background", {{"slot", "home"}}), nullptr);
    EXPECT_EQ(ok("get_backgrounds")["home"], nullptr);
    // Both commands refuse an unknown slot with the same message.
    for (const char* cmd : {"clear_background", "set_background"}) {
        EXPECT_EQ(fails(cmd, {{"slot", "sidebar"}, {"data", bytes("")}, {"ext", "png"}}),
                  "Unknown background slot 'sidebar'.");
    }
}

// A disk that fills up during the write (here: a file size limit of 4 bytes) leaves the
// old picture in its slot.
TEST_F(AssetsTest, AFailedBackgroundWriteKeepsTheOldPicture) {
    write_text(paths_.backgrounds() / "home.png", "old");
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG ("File too large") instead of
    // ending the process.
    auto previous_handler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // 4 bytes is less than the 13 of "a new picture", so writing the new file fails partway.
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit and handler are put back right after this call, before any check, so later writes
    // in the test are not cut short.
    std::string message =
        fails("set_background", {{"slot", "home"}, {"data", bytes("a new picture")}, {"ext", "jpg"}});
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, previous_handler);
    EXPECT_NE(message.find("File too large"), std::string::npos) << message;
    // The old picture is intact and no partial home.jpg is left beside it.
    EXPECT_EQ(read_text(paths_.backgrounds() / "home.png"), "old");
    EXPECT_FALSE(fs::exists(paths_.backgrounds() / "home.jpg"));
    EXPECT_EQ(ok("get_backgrounds")["home"], (paths_.backgrounds() / "home.png").string());
}

TEST_F(AssetsTest, StorageUsageWithEmptyFoldersListsSixZeroCategories) {
    test::TempDir empty;
    DataPaths paths = test::temp_paths(empty);
    Json usage = assets::to_json(assets::measure_storage(paths, {}));
    // The answer keeps its key order, so total comes first as written.
    EXPECT_EQ(usage.begin().key(), "total");
    EXPECT_EQ(usage["total"], 0);
    EXPECT_EQ(usage["path"], paths.documents_root.string());
    std::vector<std::string> ids;
    for (auto& c : usage["categories"]) {
        ids.push_back(c["id"]);
        EXPECT_EQ(c["bytes"], 0);
        EXPECT_EQ(c["count"], 0);
    }
    // The six categories appear in this fixed order even with nothing to count.
    EXPECT_EQ(ids, (std::vector<std::string>{"pages", "notebooks", "images", "media", "trash", "other"}));
}

TEST_F(AssetsTest, StorageUsageSortsAMixedFolderIntoCategories) {
    auto put = [&](const fs::path& p, size_t n) { write_text(p, std::string(n, 'x')); };
    fs::path notes = paths_.notes();
    // nb is indexed as a folder, so it is a notebook; p1 and p2 sit in it, and orphan names a
    // folder that has no row.
    add_row("nb", "folder", "");
    add_row("p1", "", "nb");
    add_row("p2", "", "nb");
    add_row("orphan", "", "gone");
    put(notes / "nb.md", 10);
    put(notes / "p1.md", 20);
    put(notes / "p2.md", 30);
    put(notes / "orphan.md", 40);
    put(notes / "unindexed.md", 50);
    put(notes / "readme.txt", 1);
    put(notes / "assets/a.PNG", 100);
    put(notes / "assets/doc-images/b.jpg", 200);
    put(notes / "assets/c.mp3", 300);
    put(notes / "assets/d.txt", 2);
    put(notes / "misc/deep/e.png", 3);
    fs::create_symlink(notes / "nb.md", notes / "link.md");
    put(paths_.trash() / "t1.md", 1000);
    put(paths_.trash() / "t1.json", 7);
    put(paths_.trash() / "assets/asset-1.png", 2000);
    put(paths_.trash() / "assets/asset-1.json", 9);
    put(paths_.backgrounds() / "home.png", 4);
    put(paths_.settings_file(), 5);
    put(paths_.documents_root / "graph-layout.json", 6);

    Json usage = ok("get_storage_usage");
    std::map<std::string, std::pair<uint64_t, uint64_t>> got;
    for (auto& c : usage["categories"]) got[c["id"]] = {c["bytes"], c["count"]};
    // Pages are orphan.md and unindexed.md: 40 + 50 = 90, two files.
    EXPECT_EQ(got["pages"], std::make_pair(uint64_t{90}, uint64_t{2}));
    // The notebook counts once but carries its pages: nb 10 + p1 20 + p2 30 = 60.
    EXPECT_EQ(got["notebooks"], std::make_pair(uint64_t{60}, uint64_t{1}));
    // Images are a.PNG at 100 and doc-images/b.jpg at 200; e.png outside assets goes to other.
    EXPECT_EQ(got["images"], std::make_pair(uint64_t{300}, uint64_t{2}));
    EXPECT_EQ(got["media"], std::make_pair(uint64_t{300}, uint64_t{1}));
    // Trash counts two items, each with its JSON file: 1000 + 7 + 2000 + 9 = 3016.
    EXPECT_EQ(got["trash"], std::make_pair(uint64_t{3016}, uint64_t{2}));
    uint64_t index_bytes = 0, index_files = 0;
    // The index's WAL and shared-memory files may be absent, so only those present are counted.
    for (const char* f : {"index.sqlite", "index.sqlite-wal", "index.sqlite-shm"}) {
        if (fs::exists(paths_.app_data / f)) {
            index_bytes += fs::file_size(paths_.app_data / f);
            ++index_files;
        }
    }
    EXPECT_GE(index_files, 1u);
    // Other holds readme.txt 1, d.txt 2, e.png 3, the background 4, settings 5 and graph-layout 6,
    // which is 21 bytes in six files, plus the index files.
    EXPECT_EQ(got["other"], std::make_pair(1 + 2 + 3 + 4 + 5 + 6 + index_bytes, 6 + index_files));
    // The symlink link.md adds nothing: the total is the sum of the categories alone.
    EXPECT_EQ(usage["total"], 90 + 60 + 300 + 300 + 3016 + 21 + index_bytes);
}

}  // namespace
}  // namespace qn
