// Start-up: the one-time migrations with their markers and log lines, and the saved
// preferences that every new window receives.
#include "lib/setup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "lib/preferences.h"
#include "support/temp_dir.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::TempDir;
using test::write_text;

// Each test gets a fresh temporary folder, with the data folder, documents root and downloads all
// placed under it, so no run touches a real home and no test sees another's files.
class SetupTest : public ::testing::Test {
protected:
    SetupTest() {
        // The data folder's parent is dir_/share, so sibling() names folders beside it there; the
        // carry-over and legacy tests place their previous and legacy data folders at those
        // places.
        paths_.app_data = dir_ / "share/com.quill-nest.desktop";
        paths_.documents_root = dir_ / "Documents/Quillnest";
        paths_.downloads = dir_ / "Downloads";
    }
    // Runs the whole set-up and answers the two log streams.
    std::pair<std::string, std::string> start() {
        // Each call gets fresh streams, so a second start() returns only that run's log lines. The
        // check uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in
        // functions returning void.
        std::ostringstream out, err;
        SetupLog log{out, err};
        auto app = run_setup(paths_, log);
        EXPECT_TRUE(app.ok()) << app.error().message();
        return {out.str(), err.str()};
    }
    fs::path sibling(const std::string& name) { return paths_.app_data.parent_path() / name; }

    TempDir dir_;
    DataPaths paths_;
};

TEST_F(SetupTest, FirstStartWithNothingToMigrateWritesMarkersAndLogsNothing) {
    // Nothing lies beside the data folder and nothing is in it, so all three migrations find
    // nothing, yet each still writes its marker.
    auto [out, err] = start();
    // Only the index count is logged.
    EXPECT_EQ(out.find("Carried"), std::string::npos) << out;
    EXPECT_EQ(out.find("Moved"), std::string::npos) << out;
    EXPECT_EQ(out.find("Migrated"), std::string::npos) << out;
    EXPECT_EQ(err, "");
    EXPECT_EQ(read_text(paths_.app_data / kCarriedMarker),
              "Quillnest carried its data dir over once.\n");
    // The moved marker records the documents root it moved to, not just that the move happened.
    EXPECT_EQ(read_text(paths_.app_data / kMovedMarker),
              "Quillnest moved its notes to " + paths_.documents_root.string() + "\n");
    EXPECT_EQ(read_text(paths_.app_data / kLegacyMarker), "Quillnest migrated legacy notes once.\n");
    EXPECT_TRUE(fs::is_directory(paths_.notes()));
    EXPECT_TRUE(fs::exists(paths_.index_file()));
}

// Temporary files of writes killed part-way go at the next start once they are a minute
// old; a young one may be another instance's write in progress, and other names stay.
TEST_F(SetupTest, StaleTemporaryFilesOfKilledWritesAreRemoved) {
    // Five minutes back, well past the one-minute age below which a temporary file is left alone.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    struct Entry {
        fs::path path;
        bool aged, removed;
    };
    // Only a name that starts with a dot and ends in ".tmp-" plus exactly twelve hexadecimal
    // digits, and that is aged, is removed. The four removed entries lie in four different
    // folders: notes, trash, documents root and data folder.
    const Entry entries[] = {
        {paths_.notes() / ".a.md.tmp-0123456789ab", true, true},
        {paths_.trash() / ".b.json.tmp-ba9876543210", true, true},
        {paths_.documents_root / ".settings.json.tmp-00000000000f", true, true},
        {paths_.app_data / ".graph-layout.json.tmp-aaaaaaaaaaaa", true, true},
        {paths_.notes() / ".c.md.tmp-0123456789ac", false, false},   // young
        {paths_.notes() / ".d.md.tmp-0123456789", true, false},      // 10 digits
        {paths_.notes() / ".e.md.tmp-0123456789aZ", true, false},    // not hexadecimal
        {paths_.notes() / "f.md.tmp-0123456789ab", true, false},     // no leading dot
        {paths_.notes() / "keep.md", true, false},
    };
    for (const auto& e : entries) {
        write_text(e.path, "x");
        if (e.aged) fs::last_write_time(e.path, old);
    }
    // A folder with a matching name and an old time must survive, so only files are removed.
    fs::create_directories(paths_.notes() / ".g.md.tmp-0123456789ad");  // a folder stays
    fs::last_write_time(paths_.notes() / ".g.md.tmp-0123456789ad", old);

    auto [out, err] = start();
    for (const auto& e : entries) EXPECT_EQ(fs::exists(e.path), !e.removed) << e.path;
    EXPECT_TRUE(fs::exists(paths_.notes() / ".g.md.tmp-0123456789ad"));
    // The count 4 is the four entries marked removed, one from each folder.
    EXPECT_NE(out.find("Removed 4 unfinished temporary file(s).\n"), std::string::npos) << out;
}

TEST_F(SetupTest, CarryOverCopiesOnceLeavingIndexAndExistingFilesAlone) {
    // The previous folder holds an index and its WAL file, two notes files and a keep.txt that
    // clashes with one already in the data folder.
    fs::path prev = sibling(kPreviousIdentifier);
    write_text(prev / "index.sqlite", "old index");
    write_text(prev / "index.sqlite-wal", "old wal");
    write_text(prev / "notes/a.md", "A");
    write_text(prev / "notes/assets/pic.png", "P");
    write_text(prev / "keep.txt", "from previous");
    write_text(paths_.app_data / "keep.txt", "mine");

    auto [out, err] = start();
    // The count 2 is a.md and pic.png: the index files are not carried over, and keep.txt is
    // neither overwritten nor counted.
    EXPECT_EQ(err.find("skipped"), std::string::npos) << err;
    // a.md and pic.png were carried, then moved on into Documents.
    EXPECT_NE(out.find("Carried 2 file(s) over from the previous data dir.\n"), std::string::npos)
        << out;
    EXPECT_EQ(read_text(paths_.app_data / "keep.txt"), "mine");
    EXPECT_FALSE(fs::exists(paths_.app_data / "index.sqlite-wal"));
    // The file exists because set-up builds its own index, but its content is not the old one.
    EXPECT_NE(read_text(paths_.app_data / "index.sqlite"), "old index");
    EXPECT_EQ(read_text(paths_.notes() / "a.md"), "A");

    // The carried marker now exists, so a file added afterwards is never picked up.
    write_text(prev / "later.md", "L");
    auto second = start();
    EXPECT_EQ(second.first.find("Carried"), std::string::npos);
    EXPECT_FALSE(fs::exists(paths_.app_data / "later.md"));
}

TEST_F(SetupTest, MoveToDocumentsCopiesRenamesAndRunsOnce) {
    // n1.md already exists in Documents, so the move keeps that copy. Only p.png and home.jpg are
    // copied, which gives the count 2.
    write_text(paths_.app_data / "notes/n1.md", "one");
    write_text(paths_.app_data / "notes/assets/doc-images/p.png", "png");
    write_text(paths_.app_data / "backgrounds/home.jpg", "bg");
    write_text(paths_.documents_root / "notes/n1.md", "already there");

    auto [out, err] = start();
    EXPECT_EQ(err.find("skipped"), std::string::npos) << err;
    // rfind with position 0 checks that the output starts with this line; no carry-over or legacy
    // line comes before it here.
    EXPECT_EQ(out.rfind("Moved 2 file(s) to " + paths_.documents_root.string() + ".\n", 0), 0u) << out;
    EXPECT_EQ(read_text(paths_.notes() / "n1.md"), "already there");
    EXPECT_EQ(read_text(paths_.notes() / "assets/doc-images/p.png"), "png");
    EXPECT_EQ(read_text(paths_.backgrounds() / "home.jpg"), "bg");
    EXPECT_FALSE(fs::exists(paths_.app_data / "notes"));
    // The source folders are renamed with a "-moved-to-documents" suffix rather than deleted.
    EXPECT_TRUE(fs::exists(paths_.app_data / "notes-moved-to-documents/n1.md"));
    EXPECT_TRUE(fs::exists(paths_.app_data / "backgrounds-moved-to-documents/home.jpg"));

    // Once the moved marker is written, a later note in the old folder stays where it is.
    write_text(paths_.app_data / "notes/n2.md", "two");
    auto second = start();
    EXPECT_EQ(second.first.find("Moved"), std::string::npos);
    EXPECT_FALSE(fs::exists(paths_.notes() / "n2.md"));
}

TEST_F(SetupTest, NoMoveWhenDocumentsRootIsTheDataFolder) {
    // When the documents root is the data folder itself there is nothing to move, and no marker is
    // written either.
    paths_.documents_root = paths_.app_data;
    write_text(paths_.app_data / "notes/n1.md", "one");
    auto [out, err] = start();
    EXPECT_EQ(out.find("Moved"), std::string::npos);
    EXPECT_TRUE(fs::exists(paths_.app_data / "notes/n1.md"));
    EXPECT_FALSE(fs::exists(paths_.app_data / kMovedMarker));
}

TEST_F(SetupTest, LegacyNotesAreCopiedOnceIntoAnEmptyNotesFolder) {
    write_text(sibling(kLegacyIdentifier) / "notes/old1.md", "1");
    write_text(sibling(kLegacyIdentifier) / "notes/assets/x.png", "x");
    auto [out, err] = start();
    // The count 2 is old1.md and the asset x.png.
    EXPECT_NE(out.find("Migrated 2 file(s) from the legacy notes folder.\n"), std::string::npos)
        << out;
    EXPECT_EQ(read_text(paths_.notes() / "old1.md"), "1");

    // The legacy marker stops a second copy, so the deleted note does not come back.
    fs::remove(paths_.notes() / "old1.md");
    auto second = start();
    EXPECT_EQ(second.first.find("Migrated"), std::string::npos);
    EXPECT_FALSE(fs::exists(paths_.notes() / "old1.md"));
}

TEST_F(SetupTest, LegacyNotesAreSkippedWhenNotesExistButTheMarkerIsWritten) {
    write_text(sibling(kLegacyIdentifier) / "notes/old1.md", "1");
    // A notes folder that already holds a note makes the legacy copy skip. The marker is still
    // written, so the copy is never tried later.
    write_text(paths_.notes() / "mine.md", "---\nid: mine\n---\n");
    auto [out, err] = start();
    EXPECT_EQ(out.find("Migrated"), std::string::npos);
    EXPECT_FALSE(fs::exists(paths_.notes() / "old1.md"));
    EXPECT_TRUE(fs::exists(paths_.app_data / kLegacyMarker));
}

TEST_F(SetupTest, FailedMigrationIsLoggedAndTriedAgainNextStart) {
    // A file where the destination folder must be makes the copy fail.
    fs::path prev = sibling(kPreviousIdentifier);
    write_text(prev / "notes/a.md", "A");
    // A plain file named "notes" sits where the carry-over must create a folder, so copying a.md
    // fails.
    write_text(paths_.app_data / "notes", "a file, not a folder");
    std::ostringstream out, err;
    SetupLog log{out, err};
    fs::create_directories(paths_.app_data);
    // The carry-over step runs on its own here, outside run_setup, so its log lines are the only
    // ones in the streams.
    carry_over_previous_data(paths_, log);
    EXPECT_EQ(err.str().rfind("Data dir carry-over skipped: File system error: ", 0), 0u) << err.str();
    // No marker after a failure, so the next start tries again.
    EXPECT_FALSE(fs::exists(paths_.app_data / kCarriedMarker));

    // With the obstacle gone, the retry copies the one file and writes the marker.
    fs::remove(paths_.app_data / "notes");
    std::ostringstream out2, err2;
    SetupLog log2{out2, err2};
    carry_over_previous_data(paths_, log2);
    EXPECT_EQ(err2.str(), "");
    EXPECT_EQ(out2.str(), "Carried 1 file(s) over from the previous data dir.\n");
    EXPECT_TRUE(fs::exists(paths_.app_data / kCarriedMarker));
}

// ---- preferences ----

TEST(PreferencesTest, ScriptAndStartupWindowFollowTheFile) {
    TempDir dir;
    fs::path file = dir / "settings.json";
    struct Case {
        const char* content;  // nullptr: no file
        const char* script;
        bool maximise;
    };
    // A missing file, a non-object or unparsable text gives a null script and a maximised window.
    // An object is written back compact. Only startupWindow "half" turns maximising off; "full" or
    // a non-string value keeps it on.
    const Case cases[] = {
        {nullptr, "window.__QUILLNEST_PREFS__ = null;", true},
        {"[1,2]", "window.__QUILLNEST_PREFS__ = null;", true},
        {"not json", "window.__QUILLNEST_PREFS__ = null;", true},
        {"{\n  \"quillnests:startupWindow\": \"half\",\n  \"quillnests:theme\": \"dark\"\n}",
         "window.__QUILLNEST_PREFS__ = {\"quillnests:startupWindow\":\"half\",\"quillnests:theme\":\"dark\"};",
         false},
        {"{\"quillnests:startupWindow\":\"full\"}",
         "window.__QUILLNEST_PREFS__ = {\"quillnests:startupWindow\":\"full\"};", true},
        {"{\"quillnests:startupWindow\":1}", "window.__QUILLNEST_PREFS__ = {\"quillnests:startupWindow\":1};",
         true},
    };
    for (const auto& c : cases) {
        // Removed on every pass, so the no-file case never sees an earlier case's file.
        fs::remove(file);
        if (c.content) write_text(file, c.content);
        EXPECT_EQ(preferences_script(file), c.script) << (c.content ? c.content : "(none)");
        EXPECT_EQ(read_startup_window(file), c.maximise) << (c.content ? c.content : "(none)");
    }
}

}  // namespace
}  // namespace qn
