// A start keeps the rows of note files that did not change since the index was written:
// whatever happened to the files in between, the index ends as a full rebuild leaves it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "notes/index.h"
#include "support/temp_dir.h"

namespace qn::notes {
namespace {

namespace fs = std::filesystem;

class IndexReuseTest : public ::testing::Test {
  protected:
    fs::path notes() const { return dir_ / "notes"; }

    void write(const std::string& file, const std::string& id, const std::string& title) {
        test::write_text(notes() / file, "---\nid: " + id + "\ntitle: " + title + "\ntags: [t-" +
                                             id + ", shared]\nsubject: S\n---\nbody\n");
    }

    // Files older than the clock's tick can vouch for their rows at the next start.
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

    struct Start {
        size_t count = 0;
        size_t reused = 0;
        std::string rows;
        std::string problems;
    };

    // The list and a few searches, as answered from the copy of the rows held in memory.
    static std::string answers(NoteIndex& index) {
        std::string out;
        const std::vector<std::string> none, shared = {"shared"}, subject = {"s"};
        const struct {
            const char* text;
            const std::vector<std::string>& tags;
            const std::vector<std::string>& subjects;
        } queries[] = {{"", none, none}, {"t", none, none}, {"", shared, none}, {"1", none, subject}};
        for (const auto& q : queries) {
            auto rows = index.search_rows(q.text, q.tags, q.subjects);
            EXPECT_TRUE(rows.ok());
            if (rows.ok()) out += rows->json() + '\n';
        }
        return out;
    }

    // Every row and tag row, in a fixed order.
    static std::string dump(NoteIndex& index) {
        std::string out;
        const std::pair<const char*, int> queries[] = {
             {"SELECT id, path, title, title_lower, subject, subject_lower, tags_json, language, "
              "font, favorite, pinned, position, kind, folder, created_at, updated_at FROM notes "
              "ORDER BY id", 16},
             {"SELECT note_id, tag, tag_lower FROM note_tags ORDER BY note_id, tag", 3}};
        for (const auto& [sql, columns] : queries) {
            auto st = index.db().prepare(sql);
            EXPECT_TRUE(st.ok());
            while (*st->step()) {
                for (int c = 0; c < columns; ++c) {
                    out += st->text(c) + '|';
                }
                out += '\n';
            }
        }
        return out;
    }

    static std::string sorted_lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        std::sort(lines.begin(), lines.end());
        std::string out;
        for (auto& l : lines) out += l + '\n';
        return out;
    }

    // A start over the index file `db`: open, rebuild, read back.
    Start start(const fs::path& db, RebuildMode mode) {
        auto index = NoteIndex::open(db);
        EXPECT_TRUE(index.ok());
        std::ostringstream err;
        auto n = index->rebuild(notes(), err, mode);
        EXPECT_TRUE(n.ok()) << n.error().message();
        // The rebuild leaves its rows in memory: what they answer is what the table gives
        // when it is read back, row order and all.
        const std::string held = answers(*index);
        auto reread = NoteIndex::open(db);
        EXPECT_TRUE(reread.ok());
        if (reread.ok()) {
            EXPECT_EQ(held, answers(*reread));
        }
        return {n.ok() ? *n : 0, index->reused_rows(), dump(*index), sorted_lines(err.str())};
    }

    // What a rebuild from nothing gives for the files as they are now.
    Start full() {
        fs::remove(dir_ / "full.sqlite");
        fs::remove(dir_ / "full.sqlite-wal");
        fs::remove(dir_ / "full.sqlite-shm");
        return start(dir_ / "full.sqlite", RebuildMode::Full);
    }

    void expect_as_full(const Start& s) {
        const Start f = full();
        EXPECT_EQ(s.rows, f.rows);
        EXPECT_EQ(s.problems, f.problems);
        EXPECT_EQ(s.count, f.count);
    }

    static void set_mtime(const fs::path& p, const timespec& t) {
        const timespec times[2] = {t, t};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    }
    static timespec mtime_of(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::lstat(p.c_str(), &st), 0);
        return st.st_mtim;
    }

    // Forty notes, two files sharing an id and one file that is not a note.
    void seed() {
        for (int i = 0; i < 40; ++i) {
            char title[8];
            std::snprintf(title, sizeof title, "T%02d", i);
            write("n" + std::to_string(i) + ".md", "n" + std::to_string(i), title);
        }
        write("dup-a.md", "dup", "First");
        write("dup-b.md", "dup", "Second");
        test::write_text(notes() / "broken.md", "no frontmatter\n");
        settle();
    }

    test::TempDir dir_;
};

TEST_F(IndexReuseTest, ChangesBetweenStartsEndAsAFullRebuild) {
    seed();
    const fs::path db = dir_ / "index.sqlite";
    Start first = start(db, RebuildMode::ReuseUnchanged);
    EXPECT_EQ(first.reused, 0u);
    expect_as_full(first);

    // Nothing changed: every note's row stays (the losing duplicate and the broken file
    // are read again), and the problems are reported again.
    Start second = start(db, RebuildMode::ReuseUnchanged);
    EXPECT_EQ(second.reused, 41u);
    EXPECT_EQ(second.rows, first.rows);
    expect_as_full(second);

    // Which of the two files sharing an id gives its row: the one listed last.
    std::string last_dup;
    for (const auto& e : fs::directory_iterator(notes())) {
        if (e.path().filename().string().starts_with("dup-")) last_dup = e.path().filename();
    }

    write("n1.md", "n1", "A longer title");                                // edited
    const timespec before = mtime_of(notes() / "n2.md");
    write("n2.md", "n2", "X02");                                           // same size,
    set_mtime(notes() / "n2.md", before);                                  // same mtime
    write("n40.md", "n40", "Added");                                       // added
    fs::remove(notes() / "n3.md");                                         // deleted
    fs::rename(notes() / "n4.md", notes() / "renamed.md");                 // renamed
    set_mtime(notes() / "n5.md", timespec{mtime_of(notes() / "n5.md").tv_sec + 5, 7});  // touched
    write("n7.md", "n8", "Now n8 too");                                    // a second n8
    test::write_text(notes() / "n9.md", "---\nid: [\n---\n");              // now broken
    write("dup-a.md", "other", "Not a duplicate any more");
    Start third = start(db, RebuildMode::ReuseUnchanged);
    // n0, n6, n8, n10…n39, and dup-b.md when its row was the one kept.
    EXPECT_EQ(third.reused, last_dup == "dup-b.md" ? 34u : 33u);
    expect_as_full(third);
    EXPECT_NE(third.rows.find("|X02|x02|"), std::string::npos);
}

TEST_F(IndexReuseTest, RowsAreReadAgainWhenTheyCannotBeTrusted) {
    struct Case {
        const char* what;
        const char* sql;  // run on the index between the starts
        size_t reused;
    };
    const Case cases[] = {
        {"an index written by another version",
         "UPDATE index_meta SET value = 'older' WHERE key = 'files_format'", 0},
        {"a schema changed since", "CREATE TABLE added_by_another_version (x)", 0},
        {"an index that kept its file records in a table of their own",
         "CREATE TABLE note_files (path TEXT PRIMARY KEY, note_id TEXT NOT NULL) WITHOUT ROWID;"
         "CREATE TRIGGER notes_delete_unrecords AFTER DELETE ON notes BEGIN "
         "DELETE FROM note_files WHERE note_id = OLD.id; END;"
         "UPDATE index_meta SET value = '1 0.1.0' WHERE key = 'files_format'",
         0},
        {"a row written since by a command", nullptr, 40},
        {"a row changed by a statement of its own",
         "UPDATE notes SET title = 'Changed elsewhere' WHERE id = 'n0'", 40},
        {"a row removed by a statement of its own", "DELETE FROM notes WHERE id = 'n0'", 40},
        {"nothing", "SELECT 1", 41},
    };
    seed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path db = dir_ / (std::string(c.what) + ".sqlite");
        start(db, RebuildMode::ReuseUnchanged);
        {
            auto index = NoteIndex::open(db);
            ASSERT_TRUE(index.ok());
            if (c.sql) {
                ASSERT_TRUE(index->db().exec(c.sql).ok());
            } else {
                // A row that no longer is what its file says.
                NoteSummary row;
                row.id = "n0";
                row.title = "Changed in the index only";
                row.path = (notes() / "n0.md").string();
                ASSERT_TRUE(index->upsert(row).ok());
            }
        }
        Start next = start(db, RebuildMode::ReuseUnchanged);
        EXPECT_EQ(next.reused, c.reused);
        expect_as_full(next);
        // Whatever the index was, what it keeps of the files now is in the rows alone.
        auto index = NoteIndex::open(db);
        ASSERT_TRUE(index.ok());
        auto tables = index->db().prepare(
            "SELECT count(*) FROM sqlite_schema WHERE name LIKE 'note_files%' OR sql LIKE "
            "'%note_files%'");
        ASSERT_TRUE(tables.ok() && *tables->step());
        EXPECT_EQ(tables->integer(0), 0);
    }
}

TEST_F(IndexReuseTest, AFullRebuildReadsEveryFile) {
    seed();
    const fs::path db = dir_ / "index.sqlite";
    start(db, RebuildMode::ReuseUnchanged);
    Start full_again = start(db, RebuildMode::Full);
    EXPECT_EQ(full_again.reused, 0u);
    // And leaves nothing to keep at the next start.
    EXPECT_EQ(start(db, RebuildMode::ReuseUnchanged).reused, 0u);
}

// Notes that tie on every sorting key are listed in the table's order, which the rows
// held in memory after a start keep, whichever way the start went.
TEST_F(IndexReuseTest, TiedRowsKeepTheTablesOrderAfterAStart) {
    for (int i = 0; i < 8; ++i) write("same" + std::to_string(i) + ".md", "s" + std::to_string(i), "Same");
    settle();
    const fs::path db = dir_ / "index.sqlite";
    EXPECT_EQ(start(db, RebuildMode::ReuseUnchanged).count, 8u);
    write("same3.md", "s3", "Same");  // rewritten: read again, its row written in place
    write("extra.md", "s8", "Same");  // added at the end
    fs::remove(notes() / "same5.md");
    Start again = start(db, RebuildMode::ReuseUnchanged);
    EXPECT_EQ(again.reused, 6u);
    EXPECT_EQ(again.count, 8u);
    EXPECT_EQ(start(db, RebuildMode::Full).count, 8u);
}

// A rebuild that writes every row writes a new file and puts it in place only once it is
// complete: killed part-way, it leaves the index as it was, still trusted, and the new file
// it was writing is never taken for the index.
TEST_F(IndexReuseTest, ARebuildKilledPartWayLeavesTheIndexAsItWas) {
    seed();
    const fs::path db = dir_ / "index.sqlite";
    const Start before = start(db, RebuildMode::ReuseUnchanged);
    // Enough notes that the rebuild is still writing when it is killed.
    for (int i = 0; i < 3000; ++i) write("more" + std::to_string(i) + ".md", "m" + std::to_string(i), "More");
    settle();
    const fs::path building = db.string() + "-building";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto index = NoteIndex::open(db);
        std::ostringstream err;
        if (!index.ok() || !index->rebuild(notes(), err, RebuildMode::Full).ok()) _exit(3);
        _exit(0);
    }
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(building) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the rebuild ended before it could be killed";

    {
        auto left = NoteIndex::open(db);
        ASSERT_TRUE(left.ok());
        EXPECT_EQ(dump(*left), before.rows);
    }
    // The rows the index had are still trusted: with the files as they were then, the next
    // start keeps every one.
    for (int i = 0; i < 3000; ++i) fs::remove(notes() / ("more" + std::to_string(i) + ".md"));
    Start next = start(db, RebuildMode::ReuseUnchanged);
    EXPECT_EQ(next.reused, 41u);
    EXPECT_EQ(next.rows, before.rows);
    expect_as_full(next);
    EXPECT_FALSE(fs::exists(building));
}

// While another connection of this kind has the index open, a rebuild rewrites the rows
// in place: that connection goes on reading the index, not a file replaced under it.
TEST_F(IndexReuseTest, ARebuildWhileTheIndexIsOpenElsewhereRewritesItInPlace) {
    seed();
    const fs::path db = dir_ / "index.sqlite";
    start(db, RebuildMode::ReuseUnchanged);
    auto other = NoteIndex::open(db);
    ASSERT_TRUE(other.ok());
    for (RebuildMode mode : {RebuildMode::Full, RebuildMode::ReuseUnchanged}) {
        const std::string title = mode == RebuildMode::Full ? "Late one" : "Late two";
        write("late.md", "late", title);
        auto index = NoteIndex::open(db);
        ASSERT_TRUE(index.ok());
        std::ostringstream err;
        ASSERT_TRUE(index->rebuild(notes(), err, mode).ok());
        auto found = other->search(title, {}, {});
        ASSERT_TRUE(found.ok());
        ASSERT_EQ(found->size(), 1u);
        EXPECT_EQ((*found)[0].title, title);
    }
}

}  // namespace
}  // namespace qn::notes
