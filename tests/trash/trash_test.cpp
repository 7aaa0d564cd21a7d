// The Recycle Bin: notebooks with their pages as one item, restore conflicts, the
// 30-day sweep, assets, previews and id checks, and a crash test of trashing and
// restoring under SIGKILL.
#include "trash/trash.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <sstream>
#include <set>
#include <thread>

#include "commands/trash.h"
#include "lib/setup.h"
#include "notes/index.h"
#include "notes/repository.h"
#include "support/host_fixture.h"
#include "util/ids.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::write_text;

// The fixture runs a host over a real index file. Its helpers act through commands as the front
// end would, then check the notes and trash folders on disk directly.
class TrashTest : public test::HostTest {
protected:
    // The real index is needed so list_notes reflects what trashing and restoring change.
    void SetUp() override { start_with_index(); }

    // Returns the id that save_note assigned.
    std::string save(Json input) { return ok("save_note", {{"input", std::move(input)}})["id"]; }
    // Byte size of the note file, used to check the size the trash listing reports.
    uint64_t size(const std::string& id) { return fs::file_size(paths_.notes() / (id + ".md")); }
    // The ids that list_notes returns, which is what the index currently holds.
    std::set<std::string> indexed() {
        std::set<std::string> ids;
        for (auto& s : ok("list_notes")) ids.insert(s["id"]);
        return ids;
    }
    bool in_notes(const std::string& id) { return fs::exists(paths_.notes() / (id + ".md")); }
    // A trashed note keeps its file name in the trash folder, with a .json tombstone beside it.
    bool in_trash(const std::string& id) { return fs::exists(paths_.trash() / (id + ".md")); }

    // A notebook with three pages.
    std::pair<std::string, std::vector<std::string>> notebook() {
        // kind "folder" makes a notebook. Each page names it through its folder field.
        std::string nb = save({{"title", "Book"}, {"kind", "folder"}});
        std::vector<std::string> pages;
        for (int i = 0; i < 3; ++i) {
            pages.push_back(save({{"title", "Page " + std::to_string(i)}, {"folder", nb},
                                  {"body", "text " + std::to_string(i)}}));
        }
        return {nb, pages};
    }
};

TEST_F(TrashTest, NotebookWithThreePagesIsOneItemRestoredAndDeletedWhole) {
    auto [nb, pages] = notebook();
    std::string loose = save({{"title", "Loose"}});
    // A notebook's trash item is expected to report the combined size of all four files.
    uint64_t total = size(nb) + size(pages[0]) + size(pages[1]) + size(pages[2]);

    EXPECT_EQ(ok("delete_note", {{"id", nb}}), nullptr);
    EXPECT_EQ(indexed(), std::set<std::string>{loose});
    for (const auto& p : pages) {
        EXPECT_TRUE(in_trash(p));
        auto tomb = trash::decode_tombstone(read_text(paths_.trash() / (p + ".json")));
        ASSERT_TRUE(tomb);
        // Each page's tombstone names the notebook as its group, while the notebook's own group is
        // empty. This is how the listing folds the four files into one item.
        EXPECT_EQ(tomb->group, nb);
    }
    auto nb_tomb = trash::decode_tombstone(read_text(paths_.trash() / (nb + ".json")));
    ASSERT_TRUE(nb_tomb);
    EXPECT_EQ(nb_tomb->group, "");

    Json list = ok("list_trash");
    ASSERT_EQ(list.size(), 1u) << list.dump();
    EXPECT_EQ(list[0]["id"], nb);
    EXPECT_EQ(list[0]["title"], "Book");
    EXPECT_EQ(list[0]["kind"], "folder");
    EXPECT_EQ(list[0]["pageCount"], 3);
    EXPECT_EQ(list[0]["size"], total);
    auto deleted = trash::parse_rfc3339(list[0]["deletedAt"].get<std::string>());
    auto expires = trash::parse_rfc3339(list[0]["expiresAt"].get<std::string>());
    ASSERT_TRUE(deleted && expires);
    // 2,592,000 s is 30 × 86,400 s, so expiry falls exactly thirty days after deletion.
    EXPECT_EQ(*expires - *deleted, std::chrono::seconds(2'592'000));

    // The restore count covers the notebook plus three pages (4). With the loose note, the index
    // holds 5.
    EXPECT_EQ(ok("restore_trash_item", {{"id", nb}}), 4);
    EXPECT_EQ(indexed().size(), 5u);
    EXPECT_EQ(ok("list_folder_pages", {{"folder", nb}}).size(), 3u);
    EXPECT_EQ(ok("list_trash"), Json::array());
    EXPECT_FALSE(fs::exists(paths_.trash() / (nb + ".json")));

    ok("delete_note", {{"id", nb}});
    // Permanent deletion also counts 4, and leaves no stray tombstone behind in the trash folder.
    EXPECT_EQ(ok("delete_trash_item", {{"id", nb}}), 4);
    EXPECT_EQ(ok("list_trash"), Json::array());
    EXPECT_TRUE(fs::is_empty(paths_.trash()));
}

TEST_F(TrashTest, RestoreSkipsPagesWhoseIdIsInUse) {
    auto [nb, pages] = notebook();
    ok("delete_note", {{"id", nb}});
    // Saving with an explicit id creates a new note on the id the trashed page still has.
    save({{"id", pages[1]}, {"title", "Taken again"}});
    // Only the notebook and the two unblocked pages come back (3); the clashing page stays in the
    // trash.
    EXPECT_EQ(ok("restore_trash_item", {{"id", nb}}), 3);
    EXPECT_TRUE(in_trash(pages[1]));
    EXPECT_EQ(read_text(paths_.notes() / (pages[1] + ".md")).find("Taken again") != std::string::npos, true);
    Json list = ok("list_trash");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["id"], pages[1]);
    // Left on its own, the page is listed as a plain item with an empty kind and no page count.
    EXPECT_EQ(list[0]["kind"], "");
    EXPECT_EQ(list[0]["pageCount"], 0);
    EXPECT_EQ(fails("restore_trash_item", {{"id", pages[1]}}),
              "A page with this id already exists, so this one can't be restored.");
}

// Trashed first, on its own, the page gets an empty group. Deleting the notebook for good
// therefore removes only the notebook and its two remaining pages (3).
TEST_F(TrashTest, PageRestoredWithoutItsNotebookBecomesLoose) {
    auto [nb, pages] = notebook();
    ok("delete_note", {{"id", pages[0]}});
    ok("delete_note", {{"id", nb}});
    EXPECT_EQ(ok("delete_trash_item", {{"id", nb}}), 3);
    Json list = ok("list_trash");
    ASSERT_EQ(list.size(), 1u);
    // With its notebook gone, the restored page comes back with an empty folder.
    EXPECT_EQ(ok("restore_trash_item", {{"id", pages[0]}}), 1);
    EXPECT_EQ(ok("get_note", {{"id", pages[0]}})["folder"], "");
    EXPECT_EQ(ok("list_notes")[0]["folder"], "");
}

TEST_F(TrashTest, ListingFallbacksAndOrder) {
    fs::create_directories(paths_.trash());
    auto tomb = [&](const std::string& id, const std::string& at) {
        // These tombstones hold only a deletion time; group and file are empty.
        write_text(paths_.trash() / (id + ".json"), trash::encode_tombstone({at, "", "", ""}));
    };
    write_text(paths_.trash() / "b.md", "---\ntitle: Beta\nsubject: S\n---\nx");
    tomb("b", "2026-01-02T00:00:00Z");
    write_text(paths_.trash() / "a.md", "---\ntitle: Alpha\n---\n");
    tomb("a", "2026-01-02T00:00:00Z");
    // A note with no frontmatter is still listed, with its id as the title.
    write_text(paths_.trash() / "broken.md", "no frontmatter");
    tomb("broken", "2026-01-03T00:00:00Z");
    // A note without a tombstone is still listed. Its deletion time comes from the file's
    // modification time, written in the 20-character form YYYY-MM-DDTHH:MM:SSZ.
    write_text(paths_.trash() / "dropped.md", "---\ntitle: Dropped\n---\n");
    fs::last_write_time(paths_.trash() / "dropped.md", fs::file_time_type::clock::now() - std::chrono::hours(1));
    write_text(paths_.trash() / "odd.md", "---\ntitle: Odd\n---\n");
    // An unreadable time is shown as is, with an empty expiresAt.
    tomb("odd", "yesterday");
    // A directory whose name ends in .md is not a trash item and is left out.
    fs::create_directories(paths_.trash() / "dir.md");

    Json list = ok("list_trash");
    std::vector<std::string> order;
    for (auto& i : list) order.push_back(i["id"]);
    // "yesterday" sorts above digits; equal times by title.
    EXPECT_EQ(order, (std::vector<std::string>{"odd", "dropped", "broken", "a", "b"}));
    EXPECT_EQ(list[0]["expiresAt"], "");
    EXPECT_EQ(list[1]["deletedAt"].get<std::string>().size(), 20u);
    EXPECT_EQ(list[2]["title"], "broken");
    EXPECT_EQ(list[4]["subject"], "S");
    // Thirty days after 2026-01-02T00:00:00Z is 2026-02-01T00:00:00Z.
    EXPECT_EQ(list[4]["expiresAt"], "2026-02-01T00:00:00Z");
}

TEST_F(TrashTest, AssetsGoToTheTrashAndComeBack) {
    write_text(paths_.assets() / "photo.JPG", "jpg");
    write_text(paths_.assets() / "signatures/sig", "raw");
    // A backslash separator is accepted; the reported original path uses a forward slash.
    ok("delete_asset", {{"rel", "assets\\photo.JPG"}});
    ok("delete_signature", {{"name", "sig"}});
    Json list = ok("list_trash");
    ASSERT_EQ(list.size(), 2u);
    std::map<std::string, Json> by_title;
    for (auto& i : list) by_title[i["title"]] = i;
    Json photo = by_title["photo.JPG"];
    EXPECT_EQ(photo["kind"], "asset");
    EXPECT_EQ(photo["original"], "assets/photo.JPG");
    EXPECT_EQ(photo["size"], 3);
    std::string id = photo["id"];
    EXPECT_EQ(id.rfind("asset-", 0), 0u);
    // The 42 characters are the six of "asset-" followed by 36 more.
    EXPECT_EQ(id.size(), 42u);
    // The trashed file keeps its extension, case included. The signature has no extension, so its
    // file is the bare id.
    EXPECT_EQ(photo["file"], (paths_.trash() / "assets" / (id + ".JPG")).string());
    Json sig = by_title["sig"];
    EXPECT_EQ(sig["file"], (paths_.trash() / "assets" / sig["id"].get<std::string>()).string());

    write_text(paths_.assets() / "photo.JPG", "new one");
    // Restore refuses to overwrite a file that has since reappeared at the original path.
    EXPECT_EQ(fails("restore_trash_item", {{"id", id}}),
              "A file with this name already exists, so this one can't be restored.");
    fs::remove(paths_.assets() / "photo.JPG");
    EXPECT_EQ(ok("restore_trash_item", {{"id", id}}), 1);
    EXPECT_EQ(read_text(paths_.assets() / "photo.JPG"), "jpg");
    // With the whole signatures folder gone, restore recreates the parent folder.
    fs::remove_all(paths_.assets() / "signatures");
    EXPECT_EQ(ok("restore_trash_item", {{"id", sig["id"]}}), 1);
    EXPECT_EQ(read_text(paths_.assets() / "signatures/sig"), "raw");
    EXPECT_EQ(ok("list_trash"), Json::array());
    EXPECT_EQ(fails("restore_trash_item", {{"id", id}}), "Note not found: " + id);
}

// This tombstone's file field leads out of the trash assets folder. Listing, deletion and the
// sweep must all skip it, leaving the note it names untouched.
TEST_F(TrashTest, AssetTombstonesNamingFilesOutsideTheTrashAreIgnored) {
    write_text(paths_.notes() / "victim.md", "keep");
    write_text(paths_.trash() / "assets/asset-x.json",
               trash::encode_tombstone({"2020-01-01T00:00:00Z", "", "assets/v.png", "../../notes/victim.md"}));
    EXPECT_EQ(ok("list_trash"), Json::array());
    EXPECT_EQ(ok("delete_trash_item", {{"id", "asset-x"}}), 0);
    EXPECT_EQ(trash::sweep_expired_trash(paths_.trash(), std::chrono::system_clock::now()), 0u);
    EXPECT_EQ(read_text(paths_.notes() / "victim.md"), "keep");
}

// The limit counts characters, not bytes. 4000 "é" take 8000 bytes and still fit, while one more
// character sets truncated.
TEST_F(TrashTest, PreviewCutsAt4000Characters) {
    std::string exact;
    for (int i = 0; i < 4000; ++i) exact += "é";
    write_text(paths_.trash() / "p4000.md", "---\ntitle: P\n---\n\n" + exact);
    write_text(paths_.trash() / "p4001.md", "---\ntitle: Q\n---\n\n" + exact + "z");
    Json a = ok("preview_trash_item", {{"id", "p4000"}});
    EXPECT_EQ(a, Json({{"title", "P"}, {"body", exact}, {"truncated", false}}));
    Json b = ok("preview_trash_item", {{"id", "p4001"}});
    EXPECT_EQ(b["body"], exact);
    EXPECT_EQ(b["truncated"], true);
    EXPECT_EQ(fails("preview_trash_item", {{"id", "missing"}}), "Note not found: missing");
    write_text(paths_.trash() / "bad.md", "---\ntitle: [\n---\n");
    // A YAML error in the trashed note comes back with the "Note format error: " prefix.
    EXPECT_EQ(fails("preview_trash_item", {{"id", "bad"}}).rfind("Note format error: ", 0), 0u);
}

// Every malformed id must fail with the same message on all three commands. The last one tries to
// reach x.md, which must survive.
TEST_F(TrashTest, InvalidIdsAreRefusedBeforeAnyFileIsTouched) {
    write_text(paths_.notes() / "x.md", "---\ntitle: X\n---\n");
    for (const char* id : {"", ".hidden", "a/b", "a|b", "..", "a\\b", "a:b", "a\"b", "a*b", "a?b",
                           "a<b", "a>b", "tab\tid", "c1\xc2\x85", "../notes/x"}) {
        for (const char* cmd : {"preview_trash_item", "restore_trash_item", "delete_trash_item"}) {
            EXPECT_EQ(fails(cmd, {{"id", id}}), "Invalid Recycle Bin item.") << cmd << " " << id;
        }
    }
    // Non-ASCII letters, hyphens and underscores are allowed.
    EXPECT_TRUE(trash::valid_trash_id("é-ok_1"));
    EXPECT_TRUE(fs::exists(paths_.notes() / "x.md"));
}

TEST_F(TrashTest, EmptyTrashCountsItems) {
    EXPECT_EQ(ok("list_trash"), Json::array());
    EXPECT_EQ(ok("empty_trash"), 0);
    auto [nb, pages] = notebook();
    ok("delete_note", {{"id", nb}});
    write_text(paths_.assets() / "a.png", "a");
    ok("delete_asset", {{"rel", "assets/a.png"}});
    write_text(paths_.trash() / "notes.txt", "stays");
    // Five items are counted: the notebook, its three pages and the asset. The unrelated notes.txt
    // is neither counted nor removed, and the assets folder stays.
    EXPECT_EQ(ok("empty_trash"), 5);
    EXPECT_EQ(ok("list_trash"), Json::array());
    EXPECT_TRUE(fs::exists(paths_.trash() / "notes.txt"));
    EXPECT_TRUE(fs::is_directory(paths_.trash() / "assets"));
}

TEST_F(TrashTest, SweepDeletesOnlyItemsStrictlyOlderThanThirtyDays) {
    // The cutoff is thirty days before now, 2026-03-01T12:00:00Z. An item deleted exactly then is
    // kept, while one a second earlier goes.
    auto now = trash::parse_rfc3339("2026-03-31T12:00:00Z").value();
    auto tomb = [&](const fs::path& dir, const std::string& id, const std::string& at,
                    const std::string& group = "", const std::string& file = "") {
        write_text(dir / (id + ".json"), trash::encode_tombstone({at, group, file.empty() ? "" : "assets/" + file, file}));
    };
    fs::path t = paths_.trash();
    write_text(t / "at-cutoff.md", "---\n---\n");
    tomb(t, "at-cutoff", "2026-03-01T12:00:00Z");
    write_text(t / "second-early.md", "---\n---\n");
    tomb(t, "second-early", "2026-03-01T11:59:59Z");
    write_text(t / "offset.md", "---\n---\n");
    // 13:59:59.5+02:00 is 11:59:59.5Z, half a second before the cutoff. This checks that offsets
    // and fractions are honoured.
    tomb(t, "offset", "2026-03-01T13:59:59.5+02:00");
    write_text(t / "never.md", "---\n---\n");
    tomb(t, "never", "not a time");
    write_text(t / "by-hand.md", "---\n---\n");
    // Without a tombstone, age comes from the file time; 400 days back is past the cutoff.
    fs::last_write_time(t / "by-hand.md", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    write_text(t / "nb.md", "---\nkind: folder\n---\n");
    tomb(t, "nb", "2026-01-01T00:00:00Z");
    write_text(t / "nbpage.md", "---\n---\n");
    tomb(t, "nbpage", "2026-01-01T00:00:00Z", "nb");
    write_text(t / "assets/asset-old.png", "x");
    // Asset tombstones sit in the assets subfolder and name their file, which is removed with
    // them.
    tomb(t / "assets", "asset-old", "2026-03-01T11:59:59Z", "", "asset-old.png");
    write_text(t / "assets/asset-new.png", "x");
    tomb(t / "assets", "asset-new", "2026-03-01T12:00:00Z", "", "asset-new.png");

    EXPECT_EQ(trash::sweep_expired_trash(t, now), 6u);  // second-early, offset, by-hand, nb + page, asset
    std::set<std::string> left;
    for (auto& e : fs::directory_iterator(t)) left.insert(e.path().filename().string());
    // Swept items lose their tombstones as well. Only the two kept pairs and the assets folder
    // remain.
    EXPECT_EQ(left, (std::set<std::string>{"assets", "at-cutoff.md", "at-cutoff.json", "never.md",
                                           "never.json"}));
    EXPECT_TRUE(fs::exists(t / "assets/asset-new.png"));
    EXPECT_FALSE(fs::exists(t / "assets/asset-old.png"));
}

TEST_F(TrashTest, StartUpSweepLogsTheCount) {
    write_text(paths_.trash() / "old.md", "---\n---\n");
    // A year-2000 deletion time is long expired on any current clock.
    write_text(paths_.trash() / "old.json", trash::encode_tombstone({"2000-01-01T00:00:00Z", "", "", ""}));
    std::ostringstream out, err;
    SetupLog log{out, err};
    ASSERT_TRUE(run_setup(paths_, log).ok());
    EXPECT_NE(out.str().find("Deleted 1 expired item(s) from the Recycle Bin.\n"), std::string::npos) << out.str();
    EXPECT_FALSE(fs::exists(paths_.trash() / "old.md"));
}

// ---- crash safety ----

// Sets up, says so on ready_fd, then trashes and restores notes at random until killed.
[[noreturn]] void churn(const DataPaths& paths, unsigned seed, int ready_fd) {
    // The child opens the same index file and rebuilds it from the notes folder, discarding the
    // rebuild's output into sink.
    auto index = notes::NoteIndex::open(paths.index_file());
    if (!index) _exit(3);
    std::ostringstream sink;
    (void)index->rebuild(paths.notes(), sink);
    AppState app(paths, std::move(*index));
    std::mt19937 rng(seed);
    std::vector<std::string> ids;
    // Ids come from both folders, so every note stays a candidate whichever side the last kill
    // left it on.
    for (auto& e : fs::directory_iterator(paths.notes())) {
        if (e.path().extension() == ".md") ids.push_back(e.path().stem().string());
    }
    for (auto& e : fs::directory_iterator(paths.trash())) {
        if (e.path().extension() == ".md") ids.push_back(e.path().stem().string());
    }
    // The ready byte is sent only after set-up, so the parent's delay before the kill covers
    // trashing and restoring alone.
    if (::write(ready_fd, "r", 1) != 1) _exit(7);
    ::close(ready_fd);
    while (true) {
        const std::string& id = ids[rng() % ids.size()];
        // Each move toggles a note between the folders. Failures are ignored, for example a
        // restore blocked by a notebook clash.
        if (fs::exists(paths.notes() / (id + ".md"))) (void)trash_commands::delete_note(app, id);
        else (void)trash::restore_trash_item(app, id);
    }
}

TEST_F(TrashTest, KilledWhileTrashingAndRestoringEveryNoteExistsExactlyOnce) {
    std::set<std::string> all;
    auto [nb, pages] = notebook();
    all.insert(nb);
    all.insert(pages.begin(), pages.end());
    // The ten notes are the notebook, its three pages and six loose notes.
    for (int i = 0; i < 6; ++i) all.insert(save({{"title", "Note " + std::to_string(i)}, {"body", "b"}}));
    fs::create_directories(paths_.trash());

    // The fixed seed repeats the same child seeds and kill delays on every run.
    std::mt19937 rng(12345);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int rounds = 0;
    std::set<std::string> seen_in_trash;
    // At least six rounds, however slow the machine.
    while (rounds < 6 || std::chrono::steady_clock::now() < deadline) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // churn never returns; only SIGKILL ends it.
            churn(paths_, static_cast<unsigned>(rng()), ready[1]);
        }
        ::close(ready[1]);
        // The kill falls among the moves, however long the child's set-up takes.
        char byte = 0;
        // A read of 0 means the child closed the pipe by exiting before it was ready.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child ended during its set-up";
        ::close(ready[0]);
        // The parent waits 20 to 199 ms before the kill.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 180));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A normal exit would mean churn gave up, through _exit 3 or 7.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
        ++rounds;

        // Every note must exist exactly once across the two folders and must parse. That rules out
        // duplicates, losses and half-written files.
        for (const auto& id : all) {
            int copies = in_notes(id) + in_trash(id);
            if (in_trash(id)) seen_in_trash.insert(id);
            ASSERT_EQ(copies, 1) << id << " after round " << rounds;
            fs::path file = in_notes(id) ? paths_.notes() / (id + ".md") : paths_.trash() / (id + ".md");
            ASSERT_TRUE(notes::read_note(file).ok()) << file;
        }
        for (auto& e : fs::directory_iterator(paths_.trash())) {
            // Files that are not .json, and names starting with a dot, are not tombstones. Every
            // other file must decode and name a known note.
            if (e.path().extension() != ".json" || e.path().filename().string()[0] == '.') continue;
            std::string id = e.path().stem().string();
            ASSERT_TRUE(trash::decode_tombstone(read_text(e.path()))) << e.path();
            ASSERT_TRUE(all.count(id)) << id;
        }
    }
    // More than five of the ten notes must have been seen in the trash at some check.
    EXPECT_GT(seen_in_trash.size(), all.size() / 2);  // the children really churned
}

// A deletion time the clock cannot hold (it counts nanoseconds in 64 bits) is unreadable,
// not a time that wrapped around (found by fuzzing the tombstone reader).
TEST(TrashDates, DatesBeyondTheClocksRangeAreUnreadable) {
    // Nanoseconds counted in a signed 64-bit value reach about 292 years either side of 1970,
    // roughly 1677 to 2262. Both 7735 and 1000 fall outside, while 2262-01-01 still fits.
    EXPECT_FALSE(trash::parse_rfc3339("7735-01-01T00:00:00Z").has_value());
    EXPECT_FALSE(trash::parse_rfc3339("1000-01-01T00:00:00Z").has_value());
    auto late = trash::parse_rfc3339("2262-01-01T00:00:00Z");
    ASSERT_TRUE(late.has_value());
    EXPECT_GT(*late, *trash::parse_rfc3339("2026-03-31T12:00:00Z"));
}

}  // namespace
}  // namespace qn
