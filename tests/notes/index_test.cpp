// The search index: schema and migrations, rows and timestamps, the rebuild from files,
// the ranked search, subjects and notebook pages.
#include "notes/index.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include <map>
#include <sstream>

#include "support/temp_dir.h"

namespace qn::notes {
namespace {

// Fixture giving each test a fresh temporary folder with an index opened at index.sqlite inside
// it; the tests write rows directly through upsert or through a rebuild from note files, then read
// them back through search, folder_pages, subjects and raw SQL on db().
class IndexTest : public ::testing::Test {
  protected:
    // The constructor body runs after dir_ is built, since dir_ is declared before index_; the
    // index file therefore lands in a folder that already exists.
    IndexTest() : index_(*NoteIndex::open(dir_ / "index.sqlite")) {}

    // Builds a summary with only id, title, updated time and a path of dir_/<id>.md set; every
    // other field keeps its default, so tests set subject, tags, folder and so on themselves.
    NoteSummary row(const std::string& id, const std::string& title,
                    const std::string& updated = "2024-01-01T00:00:00Z") {
        NoteSummary s;
        s.id = id;
        s.title = title;
        s.updated_at = updated;
        s.path = (dir_ / (id + ".md")).string();
        return s;
    }
    // ASSERT inside a void helper ends only this helper on failure, not the calling test, so later
    // expectations still run and report.
    void put(const NoteSummary& s) { ASSERT_TRUE(index_.upsert(s).ok()); }
    // Keeps the ids in the order the result returns them, so comparing with a vector checks
    // ranking and not just membership; on an error it records a failure and yields an empty list.
    std::vector<std::string> ids(const Result<std::vector<NoteSummary>>& rows) {
        EXPECT_TRUE(rows.ok()) << rows.error().message();
        std::vector<std::string> out;
        if (rows.ok())
            for (const auto& r : *rows) out.push_back(r.id);
        return out;
    }
    int64_t count(const std::string& sql) {
        auto st = index_.db().prepare(sql);
        EXPECT_TRUE(st.ok());
        EXPECT_TRUE(*st->step());
        return st->integer(0);
    }
    using V = std::vector<std::string>;

    // Declared before index_ so it is constructed first and destroyed last, outliving the open
    // index file.
    test::TempDir dir_;
    NoteIndex index_;
};

// The journal mode reads back as "wal" and foreign keys as 1; the count expects all six named
// tables and indexes of the schema.
TEST_F(IndexTest, OpensWithWalForeignKeysAndTheSchema) {
    auto st = index_.db().prepare("PRAGMA journal_mode");
    ASSERT_TRUE(st.ok());
    ASSERT_TRUE(*st->step());
    EXPECT_EQ(st->text(0), "wal");
    EXPECT_EQ(count("PRAGMA foreign_keys"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name IN ('notes', 'note_tags', "
                    "'idx_note_tags_lower', 'idx_note_tags_note', 'idx_notes_subject_lower', "
                    "'idx_notes_folder')"),
              6);
    // Opening again is harmless.
    EXPECT_TRUE(NoteIndex::open(dir_ / "index.sqlite").ok());
}

// A notes table without the pinned, position, kind and folder columns; opening it through
// NoteIndex must add them, so the old row reads with an empty kind, unpinned, position 0, and is
// listed under the empty folder.
TEST_F(IndexTest, OlderDatabaseGainsTheNewColumns) {
    auto path = dir_ / "old.sqlite";
    {
        // A plain Database, so no schema work happens here; the enclosing block closes it before
        // NoteIndex opens the same file.
        auto db = Database::open(path);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->exec("CREATE TABLE notes (id TEXT PRIMARY KEY, path TEXT NOT NULL, title "
                             "TEXT NOT NULL, title_lower TEXT NOT NULL, subject TEXT NOT NULL "
                             "DEFAULT '', subject_lower TEXT NOT NULL DEFAULT '', tags_json TEXT "
                             "NOT NULL DEFAULT '[]', language TEXT NOT NULL DEFAULT 'en', font "
                             "TEXT NOT NULL DEFAULT 'Inter', favorite INTEGER NOT NULL DEFAULT 0, "
                             "created_at TEXT NOT NULL DEFAULT '', updated_at TEXT NOT NULL "
                             "DEFAULT '');"
                             "INSERT INTO notes (id, path, title, title_lower) VALUES ('a', "
                             "'/a.md', 'A', 'a');")
                        .ok());
    }
    auto old = NoteIndex::open(path);
    ASSERT_TRUE(old.ok()) << old.error().message();
    auto rows = old->folder_pages("");
    ASSERT_TRUE(rows.ok()) << rows.error().message();
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].kind, "");
    EXPECT_FALSE((*rows)[0].pinned);
    EXPECT_EQ((*rows)[0].position, 0);
}

// Worked cases: 15:07:09+01:00 becomes 14:07:09Z; 23:30-01:30 rolls into the next day at 01:00Z;
// 00:30+01:00 on New Year's Day falls back into the previous year. Surrounding spaces, a lowercase
// t or z and fractional seconds are accepted when converting, while anything without a full date,
// time and colon offset comes back exactly as given, spaces included.
TEST_F(IndexTest, TimestampsAreNormalisedToUtc) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"2024-03-05T15:07:09+01:00", "2024-03-05T14:07:09Z"},
        {"  2024-03-05t14:07:09.123z ", "2024-03-05T14:07:09Z"},
        {"2024-03-05 23:30:00-01:30", "2024-03-06T01:00:00Z"},
        {"2024-01-01T00:30:00+01:00", "2023-12-31T23:30:00Z"},
        {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00Z"},
        {"2023-02-29T00:00:00Z", "2023-02-29T00:00:00Z"},  // no such day: kept
        {"yesterday", "yesterday"},
        {" yesterday ", " yesterday "},
        {"2024-03-05", "2024-03-05"},
        {"2024-03-05T14:07:09", "2024-03-05T14:07:09"},
        {"2024-03-05T14:07:09+0100", "2024-03-05T14:07:09+0100"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(normalize_timestamp(c.in), c.out) << c.in;
}

// " PLAN " is trimmed and compared ignoring case: "Plan" matches the title exactly and leads
// although it is the oldest, then the other matches go newest first (planning on the 3rd, old on
// the 2nd); "Other" does not contain the text and is left out.
TEST_F(IndexTest, SearchRanksExactTitleFirstThenNewestThenTitle) {
    put(row("old", "Old plan", "2024-01-02T00:00:00Z"));
    put(row("plan", "Plan", "2024-01-01T00:00:00Z"));
    put(row("planning", "Planning", "2024-01-03T00:00:00Z"));
    put(row("other", "Other", "2024-01-09T00:00:00Z"));
    EXPECT_EQ(ids(index_.search(" PLAN ", {}, {})), (V{"plan", "planning", "old"}));
    // Equal times fall back to the title ignoring case.
    put(row("b", "b plan", "2024-01-02T00:00:00Z"));
    put(row("a", "A plan", "2024-01-02T00:00:00Z"));
    EXPECT_EQ(ids(index_.search("plan", {}, {})), (V{"plan", "planning", "a", "b", "old"}));
}

TEST_F(IndexTest, SearchMatchesSubjectsAndTagsAndAddsTheirBonuses) {
    auto a = row("a", "Alpha", "2024-01-05T00:00:00Z");
    a.tags = {"Work", "home"};
    auto b = row("b", "Beta", "2024-01-06T00:00:00Z");
    b.tags = {"homework", "workshop"};
    auto c = row("c", "Gamma", "2024-01-07T00:00:00Z");
    c.tags = {"work"};
    auto d = row("d", "Delta", "2024-01-04T00:00:00Z");
    d.subject = "Work";
    put(a);
    put(b);
    put(c);
    put(d);
    // Tags: each must be contained in one of the note's tags; exact ones score 3 each.
    EXPECT_EQ(ids(index_.search("", {"work", " HOME "}, {})), (V{"a", "b"}));
    // Blank tag filters are ignored; c and a each score 3 for an exact "work" and c is newer,
    // while b only contains it.
    EXPECT_EQ(ids(index_.search("", {"work", "", "  "}, {})), (V{"c", "a", "b"}));
    // Text: a tag or subject equal to it scores 2, containment only filters.
    EXPECT_EQ(ids(index_.search("work", {}, {})), (V{"c", "a", "d", "b"}));
    // Subjects: substring filter, exact bonus.
    EXPECT_EQ(ids(index_.search("", {}, {"wor"})), (V{"d"}));
    EXPECT_EQ(ids(index_.search("delta", {}, {"work"})), (V{"d"}));
    // Text, tag and subject filters must all hold: a matches the text and tag but has no subject.
    EXPECT_EQ(ids(index_.search("alpha", {"work"}, {"work"})), (V{}));
}

// Characters special to LIKE in the query text must match only themselves.
TEST_F(IndexTest, LikeWildcardsInUserTextMatchLiterally) {
    put(row("pct", "100% done"));
    put(row("plain", "1000 done"));
    put(row("under", "a_b"));
    put(row("ab", "axb"));
    put(row("slash", "back\\slash"));
    put(row("quote", "it's"));
    // "%" finds "100% done" but not "1000 done"; "0% " is trimmed before matching.
    EXPECT_EQ(ids(index_.search("%", {}, {})), (V{"pct"}));
    EXPECT_EQ(ids(index_.search("0% ", {}, {})), (V{"pct"}));
    EXPECT_EQ(ids(index_.search("_", {}, {})), (V{"under"}));
    EXPECT_EQ(ids(index_.search("\\", {}, {})), (V{"slash"}));
    // Text shaped like SQL matches nothing and, as the count below shows, leaves all six rows in
    // place.
    EXPECT_EQ(ids(index_.search("'; DROP TABLE notes; --", {}, {})), (V{}));
    EXPECT_EQ(ids(index_.search("it's", {}, {})), (V{"quote"}));
    EXPECT_EQ(count("SELECT count(*) FROM notes"), 6);
}

// Favorites come first, each group newest first; n0 and n2 share a time and fall back to title
// ignoring case, "N0" before "n2".
TEST_F(IndexTest, ListingPutsFavoritesFirstEachNewestFirst) {
    auto f1 = row("f1", "F1", "2024-01-01T00:00:00Z");
    f1.favorite = true;
    auto f2 = row("f2", "F2", "2024-01-03T00:00:00Z");
    f2.favorite = true;
    put(row("n1", "N1", "2024-01-05T00:00:00Z"));
    put(f1);
    put(f2);
    put(row("n2", "n2", "2024-01-02T00:00:00Z"));
    put(row("n0", "N0", "2024-01-02T00:00:00Z"));
    EXPECT_EQ(ids(index_.search("", {}, {})), (V{"f2", "f1", "n1", "n0", "n2"}));
}

// Upsert replaces the row and its tag rows; lowercasing covers non-ASCII letters.
TEST_F(IndexTest, UpsertReplacesRowAndTagsAndUnicodeLowerCases) {
    auto a = row("a", "ÉTÉ");
    a.tags = {"Work", "work", "  ", " Straße "};
    a.subject = "ÄRGER";
    put(a);
    // Three tag rows: the blank tag is dropped while "Work" and "work" are both kept.
    EXPECT_EQ(count("SELECT count(*) FROM note_tags WHERE note_id = 'a'"), 3);
    EXPECT_EQ(ids(index_.search("été", {}, {})), (V{"a"}));
    // Lowercasing maps letter by letter, so "STRASSE" does not become "straße" and finds nothing.
    EXPECT_EQ(ids(index_.search("", {"STRASSE"}, {})), (V{}));
    EXPECT_EQ(ids(index_.search("", {"straße"}, {"ärger"})), (V{"a"}));
    a.tags = {"x"};
    put(a);
    EXPECT_EQ(count("SELECT count(*) FROM note_tags WHERE note_id = 'a'"), 1);
    auto rows = index_.search("", {}, {});
    ASSERT_TRUE(rows.ok());
    // After the second put the row read back equals the summary written, field for field.
    EXPECT_EQ(*rows, std::vector<NoteSummary>{a});
    ASSERT_TRUE(index_.remove("a").ok());
    // Removing the note also removes its tag rows, and lookup_path then has no path for the id.
    EXPECT_EQ(count("SELECT count(*) FROM note_tags"), 0);
    EXPECT_FALSE(index_.lookup_path("a")->has_value());
}

TEST_F(IndexTest, TagsThatAreNotAJsonArrayReadAsNone) {
    auto a = row("a", "A");
    // Commas, quotes, backslashes and non-ASCII letters in tags must survive the trip through
    // tags_json.
    a.tags = {"x,\"y\"", "z\\w", "ü"};
    put(a);
    EXPECT_EQ((*index_.search("", {}, {}))[0].tags, a.tags);
    // An object, an array of numbers, plain text and an array with a trailing comma each read as
    // no tags rather than an error.
    for (const char* bad : {"{}", "[1]", "nope", "[\"a\",]"}) {
        auto st = index_.db().prepare("UPDATE notes SET tags_json = ?1");
        st->bind(1, std::string_view(bad));
        ASSERT_TRUE(st->run().ok());
        EXPECT_TRUE((*index_.search("", {}, {}))[0].tags.empty()) << bad;
    }
}

// Two notes share "beta" and d has no subject: the list keeps each subject once, drops the empty
// one and sorts ignoring case, so "Alpha" precedes "beta".
TEST_F(IndexTest, SubjectsAreDistinctNonEmptyAndSortedIgnoringCase) {
    auto a = row("a", "A");
    a.subject = "beta";
    auto b = row("b", "B");
    b.subject = "Alpha";
    auto c = row("c", "C");
    c.subject = "beta";
    put(a);
    put(b);
    put(c);
    put(row("d", "D"));
    EXPECT_EQ(*index_.subjects(), (V{"Alpha", "beta"}));
}

// Page order: pinned pages first, then pages with a position in ascending order, then pages at
// position 0 by creation time, oldest first, with equal times ordered by title ignoring case ("A"
// before "b").
TEST_F(IndexTest, FolderPagesInPageOrder) {
    auto page = [&](const std::string& id, const std::string& title, int64_t pos, bool pinned,
                    const std::string& created) {
        auto r = row(id, title);
        r.folder = "nb";
        r.position = pos;
        r.pinned = pinned;
        r.created_at = created;
        put(r);
    };
    page("late", "Late", 0, false, "2024-01-09T00:00:00Z");
    page("early", "Early", 0, false, "2024-01-01T00:00:00Z");
    page("same-b", "b", 0, false, "2024-01-05T00:00:00Z");
    page("same-a", "A", 0, false, "2024-01-05T00:00:00Z");
    page("second", "Second", 2, false, "2024-01-09T00:00:00Z");
    page("first", "First", 1, false, "2024-01-09T00:00:00Z");
    page("pinned", "Pinned", 0, true, "2024-01-09T00:00:00Z");
    // A row of kind "folder" inside nb is not one of its pages.
    auto nested_nb = row("nb2", "Nested");
    nested_nb.folder = "nb";
    nested_nb.kind = "folder";
    put(nested_nb);
    EXPECT_EQ(ids(index_.folder_pages("nb")),
              (V{"pinned", "first", "second", "early", "same-a", "same-b", "late"}));
    EXPECT_EQ(ids(index_.folder_pages("other")), (V{}));
}

// Of all the entries only a.md and b.md become rows; uppercase extensions, subfolders, a directory
// named like a note, other extensions, the bare ".md" name and a link to a folder are passed over
// without a log line, while the four faulty notes each get exactly one.
TEST_F(IndexTest, RebuildIndexesGoodFilesAndReportsTheRest) {
    auto notes = dir_ / "notes";
    test::write_text(notes / "a.md",
                     "---\nid: a\ntitle: A\ntags: [Work, work]\n"
                     "createdAt: 2024-03-05T15:07:09+01:00\n---\nbody");
    test::write_text(notes / "b.md", "---\nid: b\ntitle: B\n---\n");
    test::write_text(notes / "noid.md", "---\ntitle: X\nid: '  '\n---\n");
    test::write_text(notes / "broken.md", "no frontmatter");
    test::write_text(notes / "dup.md", "---\ntitle: A\ntitle: B\n---\n");
    test::write_text(notes / "binary.md", "---\nid: z\ntitle: \xff\n---\n");
    test::write_text(notes / "upper.MD", "---\nid: up\n---\n");
    test::write_text(notes / "sub/c.md", "---\nid: c\n---\n");
    test::write_text(notes / "dir.md/d.md", "---\nid: d\n---\n");
    test::write_text(notes / "readme.txt", "---\nid: t\n---\n");
    test::write_text(notes / ".md", "---\nid: h\n---\n");  // a name without an extension
    std::filesystem::create_directory_symlink(notes / "sub", notes / "linked.md");
    // A row with no file behind it, which the rebuild must drop.
    put(row("stale", "Stale"));

    std::ostringstream err;
    auto n = index_.rebuild(notes, err);
    ASSERT_TRUE(n.ok()) << n.error().message();
    EXPECT_EQ(*n, 2u);
    EXPECT_EQ(ids(index_.search("", {}, {})), (V{"a", "b"}));
    // Tags [Work, work] give two tag rows, as with upsert.
    EXPECT_EQ(count("SELECT count(*) FROM note_tags WHERE note_id = 'a'"), 2);
    EXPECT_EQ(
        count("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'"), 4);
    auto a = index_.search("a", {}, {});
    // createdAt is normalised on the way in: 15:07:09+01:00 is stored as 14:07:09Z.
    EXPECT_EQ((*a)[0].created_at, "2024-03-05T14:07:09Z");
    EXPECT_EQ((*a)[0].path, (notes / "a.md").string());

    std::string log = err.str();
    EXPECT_NE(log.find("Skipping " + (notes / "noid.md").string() + ": note has no id.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Skipping " + (notes / "broken.md").string() +
                       ": Invalid note: missing opening '---' frontmatter delimiter.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Skipping " + (notes / "dup.md").string() + ": Note format error: "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Cannot read " + (notes / "binary.md").string() + ": "), std::string::npos)
        << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
}

// Both files are counted, but one row remains: the one listed later by the directory iterator,
// whose order is not fixed, so the test works out which it is.
TEST_F(IndexTest, RebuildKeepsTheLaterOfTwoFilesWithOneId) {
    auto notes = dir_ / "notes";
    test::write_text(notes / "one.md", "---\nid: same\ntitle: One\ntags: [a, b, c]\n---\n");
    test::write_text(notes / "two.md", "---\nid: same\ntitle: Two\ntags: [x]\n---\n");
    std::string later;
    for (const auto& e : std::filesystem::directory_iterator(notes)) later = e.path().stem();
    std::ostringstream err;
    ASSERT_EQ(*index_.rebuild(notes, err), 2u);
    auto rows = index_.search("", {}, {});
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].title, later == "one" ? "One" : "Two");
    // The winner's tags replace the loser's entirely: three rows for one.md, one for two.md.
    EXPECT_EQ(count("SELECT count(*) FROM note_tags"), later == "one" ? 3 : 1);
}

// Enough files that reading runs on several threads, with ids repeated far apart in the
// listing: the outcome is that of reading the files one by one in listing order.
TEST_F(IndexTest, RebuildOfManyFilesMatchesReadingThemInListingOrder) {
    auto notes = dir_ / "notes";
    for (int i = 0; i < 700; ++i) {
        // Files 650 to 699 repeat ids n0 to n49; every 97th file from f5 is broken, yet n5 is
        // still indexed through f655.
        std::string id = "n" + std::to_string(i % 650);  // the last 50 repeat earlier ids
        std::string text = "---\nid: " + id + "\ntitle: T" + std::to_string(i) + "\ntags: [t" +
                           std::to_string(i) + ", shared]\n---\nbody";
        if (i % 97 == 5) text = "no frontmatter " + std::to_string(i);
        test::write_text(notes / ("f" + std::to_string(i) + ".md"), text);
    }
    // Replays the rebuild one file at a time in listing order: each later file overwrites the
    // title for its id, and every readable file adds to the count, repeats included.
    std::map<std::string, std::string> expect_title;  // id → title of the file listed last
    std::vector<std::string> expect_problems;
    size_t expect_count = 0;
    for (const auto& e : std::filesystem::directory_iterator(notes)) {
        auto note = parse_note(test::read_text(e.path()), e.path());
        if (!note) {
            expect_problems.push_back(e.path().string());
            continue;
        }
        expect_title[note->meta.id] = note->meta.title;
        ++expect_count;
    }

    std::ostringstream err;
    auto n = index_.rebuild(notes, err);
    ASSERT_TRUE(n.ok()) << n.error().message();
    EXPECT_EQ(*n, expect_count);
    auto rows = index_.search("", {}, {});
    ASSERT_EQ(rows->size(), expect_title.size());
    for (const auto& r : *rows) EXPECT_EQ(r.title, expect_title[r.id]) << r.id;
    // Every note carries two tags, its own t<i> and "shared", so tag rows are twice the note rows.
    EXPECT_EQ(count("SELECT count(*) FROM note_tags"), 2 * static_cast<int64_t>(rows->size()));
    EXPECT_EQ(count("SELECT count(*) FROM note_tags WHERE tag_lower = 'shared'"),
              static_cast<int64_t>(rows->size()));
    EXPECT_EQ(count("PRAGMA foreign_keys"), 1);

    std::istringstream lines(err.str());
    std::vector<std::string> problems;
    for (std::string line; std::getline(lines, line);) {
        // Nine characters is the length of "Skipping "; the remainder up to ": " is the path, so
        // log lines must come in listing order even when files are read on several threads.
        problems.push_back(line.substr(9, line.find(": ") - 9));  // after "Skipping "
    }
    EXPECT_EQ(problems, expect_problems);
}

// Entries other programs may leave in the notes folder: only regular files are read (a
// link only to a regular file inside the folder), nothing blocks, nothing is read without
// end, and a name that cannot be named again in a command is left out, each with a line.
TEST_F(IndexTest, RebuildTakesOnlyRegularFilesInsideTheFolder) {
    namespace fs = std::filesystem;
    // Only plain.md, alias.md and deep.md are read, three files for two ids.
    auto notes = dir_ / "notes";
    const std::string note = "---\nid: ID\ntitle: T\n---\nbody";
    auto note_with = [&](const std::string& id) {
        std::string t = note;
        return t.replace(t.find("ID"), 2, id);
    };
    test::write_text(notes / "plain.md", note_with("plain"));
    test::write_text(notes / "sub" / "inner.md", note_with("inner"));
    test::write_text(dir_ / "outside.md", note_with("outside"));
    fs::create_symlink(notes / "plain.md", notes / "alias.md");          // read: inside
    fs::create_symlink(notes / "sub" / "inner.md", notes / "deep.md");   // read: inside
    fs::create_symlink(dir_ / "outside.md", notes / "escape.md");        // a note elsewhere
    fs::create_symlink("/dev/zero", notes / "zero.md");                  // endless
    fs::create_symlink(notes / "missing", notes / "dangling.md");
    ASSERT_EQ(::mkfifo((notes / "pipe.md").c_str(), 0644), 0);          // would block
    {
        // A sparse file just over the size limit.
        test::write_text(notes / "huge.md", note_with("huge"));
        // The file keeps a valid note at its start but grows past the size limit, so it is
        // rejected on size alone.
        fs::resize_file(notes / "huge.md", kMaxNoteFileBytes + 1);
    }
    // Bytes that are not valid UTF-8 in the name; the log line below shows them as the replacement
    // character.
    test::write_text(notes / std::string("bad\xff name.md"), note_with("badname"));

    std::ostringstream err;
    auto n = index_.rebuild(notes, err);
    ASSERT_TRUE(n.ok()) << n.error().message();
    // "plain" comes from two files (the file and a link to it), "inner" from the link.
    EXPECT_EQ(*n, 3u);
    auto rows = ids(index_.search("", {}, {}));
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (V{"inner", "plain"}));

    const std::string log = err.str();
    const std::string s = notes.string() + "/";
    for (const std::string& line : {
             "Skipping " + s + "escape.md: This is a link to a file outside its folder.\n",
             "Skipping " + s + "zero.md: This is not a regular file.\n",
             "Skipping " + s + "pipe.md: This is not a regular file.\n",
             "Skipping " + s + "huge.md: The file is larger than 64 MiB.\n",
             "Skipping " + s + "bad\xef\xbf\xbd name.md: The file name is not UTF-8 text.\n",
             "Cannot read " + s + "dangling.md: ",
         }) {
        // The dangling link's line is matched only up to the path, since the error text after it
        // comes from the system.
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin:\n" << log;
    }
    // Six lines, one for each rejected entry: the links that stay inside the folder produce none.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 6) << log;
}

// A missing notes folder, nested two deep, is created and yields zero notes rather than an error.
TEST_F(IndexTest, RebuildCreatesAMissingNotesFolder) {
    std::ostringstream err;
    auto n = index_.rebuild(dir_ / "a" / "b", err);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n, 0u);
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "a" / "b"));
}

}  // namespace
}  // namespace qn::notes
