// Rows sorted in memory come out in the order SQLite's ORDER BY gives, and both written
// forms (records, JSON text) say the same.
#include "notes/row_set.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "notes/index.h"
#include "support/ascii_fold.h"
#include "support/temp_dir.h"

namespace qn::notes {
namespace {

using Key = std::tuple<int64_t, std::string, std::string>;

// Titles equal but for ASCII case tie, and tied rows may come in either order.
using test::ascii_folded;

// Each test gets its own index file in a fresh temporary folder.
class RowSetTest : public ::testing::Test {
  protected:
    // Dereferences the open result, so the fixture assumes the index opens.
    RowSetTest() : index_(*NoteIndex::open(dir_ / "index.sqlite")) {}

    // The sort keys of a query's rows in the order SQLite gives with `order_by`.
    std::vector<Key> sqlite_order(const std::string& first_key, const std::string& where) {
        // The first key is any SQL expression, sorted by its column number; ties fall to updatedAt
        // and then to title under NOCASE. NOCASE folds only ASCII, which is why both sides compare
        // ascii_folded titles, so rows tied under it match in either order.
        auto st =
            index_.db().prepare("SELECT " + first_key + ", updated_at, title FROM notes WHERE " +
                                where + " ORDER BY 1 DESC, updated_at DESC, title COLLATE NOCASE");
        EXPECT_TRUE(st.ok());
        std::vector<Key> out;
        while (*st->step())
            out.emplace_back(st->integer(0), st->text(1), ascii_folded(st->text(2)));
        return out;
    }

    // Must stay declared before index_: members are built in declaration order, and index_ opens
    // its file inside dir_.
    test::TempDir dir_;
    NoteIndex index_;
};

TEST_F(RowSetTest, OrderMatchesSqliteOnTiesCaseAndOddTimestamps) {
    // Few distinct values, so that every key ties often and the later keys decide.
    const std::vector<std::string> titles = {"a", "A", "ab", "aB", "B", "_x", "é", "É", "z", ""};
    // Timestamps are compared as plain text, so malformed and empty ones must order exactly as in
    // SQLite.
    const std::vector<std::string> stamps = {"2024-01-01T00:00:00Z",
                                             "2024-01-01T00:00:01Z",
                                             "2024-01-01T00:00:00ZZ",
                                             "2024-01-01",
                                             "yesterday",
                                             "",
                                             "2024-01-01T00:00:00",
                                             "2023-12-31T23:59:59Z"};
    // A fixed seed keeps the 400 rows the same on every run.
    std::mt19937 rng(7);
    for (int i = 0; i < 400; ++i) {
        NoteSummary s;
        s.id = "n" + std::to_string(i);
        s.title = titles[rng() % titles.size()];
        s.updated_at = stamps[rng() % stamps.size()];
        s.favorite = rng() % 3 == 0;
        if (rng() % 2) s.tags = {"tag" + std::to_string(rng() % 3), "x\"y"};
        s.path = "/notes/" + s.id + ".md";
        ASSERT_TRUE(index_.upsert(s).ok());
    }

    auto keys = [](const std::vector<NoteSummary>& rows, auto first) {
        std::vector<Key> out;
        for (const auto& r : rows) out.emplace_back(first(r), r.updated_at, ascii_folded(r.title));
        return out;
    };
    // The empty search lists every row, favorites first, checked against the same order computed
    // by SQLite.
    auto listed = *index_.search("", {}, {});
    EXPECT_EQ(keys(listed, [](const NoteSummary& r) { return int64_t{r.favorite}; }),
              sqlite_order("favorite", "1=1"));

    // "a" as text and tag0 as a tag: relevance 0 to 7, with title_lower = 'a' worth 4.
    auto found = *index_.search("a", {"tag0"}, {});
    ASSERT_FALSE(found.empty());
    auto expected = sqlite_order(
        "(CASE WHEN title_lower = 'a' THEN 4 ELSE 0 END) + (CASE WHEN EXISTS (SELECT 1 FROM "
        "note_tags nt WHERE nt.note_id = notes.id AND nt.tag_lower = 'a') THEN 2 ELSE 0 END) + "
        "(CASE WHEN EXISTS (SELECT 1 FROM note_tags nt WHERE nt.note_id = notes.id AND "
        "nt.tag_lower = 'tag0') THEN 3 ELSE 0 END)",
        "(title_lower LIKE '%a%' OR subject_lower LIKE '%a%' OR EXISTS (SELECT 1 FROM note_tags "
        "nt WHERE nt.note_id = notes.id AND nt.tag_lower LIKE '%a%')) AND EXISTS (SELECT 1 FROM "
        "note_tags nt WHERE nt.note_id = notes.id AND nt.tag_lower LIKE '%tag0%')");
    // Relevance is not part of a row, so only updatedAt and the folded title are compared. Equal
    // sequences across all rows still show the grouping by relevance matches.
    std::vector<std::tuple<std::string, std::string>> ours, theirs;
    for (const auto& r : found) ours.emplace_back(r.updated_at, ascii_folded(r.title));
    for (const auto& [rel, updated, title] : expected) theirs.emplace_back(updated, title);
    EXPECT_EQ(ours, theirs);
}

TEST_F(RowSetTest, JsonTextSaysWhatTheRecordsSay) {
    NoteSummary odd;
    odd.id = "odd";
    // Needs JSON escapes for the quote, backslash, tab and the \x01 control byte.
    odd.title = "quote \" backslash \\ tab \t and \x01";
    odd.subject = "Ünïcödé";
    odd.tags = {"a", "b \"c\"", "ü"};
    odd.kind = "folder";
    odd.position = -3;
    odd.pinned = true;
    odd.path = "/n/odd.md";
    ASSERT_TRUE(index_.upsert(odd).ok());
    // No updatedAt and no path: empty texts must also survive both forms.
    NoteSummary spaced;
    spaced.id = "spaced";
    spaced.title = "Spaced";
    spaced.favorite = true;
    ASSERT_TRUE(index_.upsert(spaced).ok());
    auto bad_tags =
        index_.db().prepare("UPDATE notes SET tags_json = '[\"a\", \"b\"]' WHERE id = 'spaced'");
    ASSERT_TRUE(bad_tags->run().ok());  // hand-edited spacing still reads as two tags
    // Plain ASCII rows (written by copying their texts) beside ones that need escaping.
    for (int i = 0; i < 4; ++i) {
        NoteSummary plain;
        plain.id = "plain" + std::to_string(i);
        plain.title = i == 3 ? "caf\xc3\xa9" : "Plain " + std::to_string(i);
        plain.tags = i == 0 ? std::vector<std::string>{} : std::vector<std::string>{"x", "y z"};
        if (i == 2) plain.tags.push_back("\xc3\xa9t\xc3\xa9");
        plain.pinned = i == 1;
        // Reaches 3000000021, past the 32-bit range.
        plain.position = i * 1000000007LL;
        plain.updated_at = "2024-01-0" + std::to_string(i + 1) + "T00:00:00Z";
        plain.path = "/n/plain" + std::to_string(i) + ".md";
        ASSERT_TRUE(index_.upsert(plain).ok());
    }

    // Three queries, each with its own set of rows. The JSON text must equal, byte for byte, both
    // the text built from the decoded records and the dump of their Json.
    for (const std::string& q : {std::string(), std::string("u"), std::string("plain")}) {
        auto rows = index_.search_rows(q, {}, {});
        ASSERT_TRUE(rows.ok());
        auto records = rows->summaries();
        EXPECT_EQ(rows->json(), summaries_to_json_text(records)) << q;
        EXPECT_EQ(rows->json(), summaries_to_json(records).dump()) << q;
    }
    auto all = *index_.search("", {}, {});
    ASSERT_EQ(all.size(), 6u);
    // The favorite row sorts first, and its hand-spaced tags_json still reads as two tags.
    EXPECT_EQ(all[0].tags, (std::vector<std::string>{"a", "b"}));
    // Next comes the latest updatedAt among the rest, "2024-01-04...".
    EXPECT_EQ(all[1].id, "plain3");
    // odd has an empty updatedAt and sorts last despite being pinned. It reads back equal to the
    // record stored.
    EXPECT_EQ(all[5], odd);
}

}  // namespace
}  // namespace qn::notes
