// Searches and lists answered from memory give exactly what the index's SQL gives: the same
// notes, ranked and ordered the same way, and they stay so through every kind of write.
#include "notes/note_mirror.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <tuple>

#include "notes/index.h"
#include "support/ascii_fold.h"
#include "support/temp_dir.h"

namespace qn::notes {
namespace {

using Key = std::tuple<int64_t, std::string, std::string>;

using test::ascii_folded;

// Checks NoteIndex::search against a reference answer built as one SQL statement over the notes
// and note_tags tables. The fixture opens an index in a temporary folder and fills it with rows
// from seeded random generators. For each text, tag set and subject set in a grid, it compares the
// search's ids as a set and its ordering keys row by row. The tests interleave upserts over
// existing ids, removals, a transaction that is rolled back and a rebuild, then compare again.
// This checks the answers kept in memory after each kind of write.
std::string like(std::string_view v) {
    return "%" + escape_like(v) + "%";
}

// Holds one reference answer. Order is checked only through the keys, never through the ids.
struct Answer {
    std::vector<Key> keys;         // in order
    std::vector<std::string> ids;  // sorted: rows equal in every key may come in any order
};

class NoteMirrorTest : public ::testing::Test {
  protected:
    // dir_ is declared before index_, so the folder exists by the time the index file is opened
    // inside it.
    NoteMirrorTest() : index_(*NoteIndex::open(dir_ / "index.sqlite")) {}

    // The search as one SQL statement over the tables, built term by term.
    Answer by_sql(const std::string& text, const std::vector<std::string>& tags,
                  const std::vector<std::string>& subjects) {
        // The CASE is left open after THEN, so each caller appends its own points: 2 for the
        // search text, 3 for a tag filter.
        const std::string exists_tag =
            "(CASE WHEN EXISTS (SELECT 1 FROM note_tags nt WHERE nt.note_id = notes.id AND "
            "nt.tag_lower = ?) THEN ";
        const std::string like_tag =
            " AND EXISTS (SELECT 1 FROM note_tags nt WHERE nt.note_id = notes.id AND "
            "nt.tag_lower LIKE ? ESCAPE '\\')";
        // Trims and lowercases each value and drops those left empty, so the set {"", "  "} adds
        // no filter and no points.
        auto clean = [](const std::vector<std::string>& in) {
            std::vector<std::string> out;
            for (const auto& v : in) {
                if (auto t = unicode_lower(trim(v)); !t.empty()) out.push_back(t);
            }
            return out;
        };
        const std::string q = unicode_lower(trim(text));
        const auto ts = clean(tags), ss = clean(subjects);
        std::string rel, where;
        std::vector<std::string> params, filters;
        auto term = [&](const std::string& t, const std::string& p) {
            rel += (rel.empty() ? "" : " + ") + t;
            params.push_back(p);
        };
        if (!q.empty()) {
            // For the text "plan", a note titled "Plan" whose subject is "Plan" scores 4 + 2 = 6.
            // It scores 2 more if it also carries the tag "plan".
            term("(CASE WHEN title_lower = ? THEN 4 ELSE 0 END)", q);
            term("(CASE WHEN subject_lower = ? THEN 2 ELSE 0 END)", q);
            term(exists_tag + "2 ELSE 0 END)", q);
            where +=
                " AND (title_lower LIKE ? ESCAPE '\\' OR subject_lower LIKE ? ESCAPE '\\' OR "
                "EXISTS (SELECT 1 FROM note_tags nt WHERE nt.note_id = notes.id AND nt.tag_lower "
                "LIKE ? ESCAPE '\\'))";
            // like() escapes the value and wraps it in '%', so a query of "%" or "_" is matched
            // literally as a substring.
            filters.insert(filters.end(), {like(q), like(q), like(q)});
        }
        for (const auto& s : ss) {
            // With several subjects, each one adds its own AND clause, so a note must contain all
            // of them. Exact equality adds 3 points per subject.
            term("(CASE WHEN subject_lower = ? THEN 3 ELSE 0 END)", s);
            where += " AND subject_lower LIKE ? ESCAPE '\\'";
            filters.push_back(like(s));
        }
        // Each tag needs its own matching note_tags row, so two tags may be met by two different
        // rows of the same note.
        for (const auto& t : ts) {
            term(exists_tag + "3 ELSE 0 END)", t);
            where += like_tag;
            filters.push_back(like(t));
        }
        // Without text, tags or subjects the rank is the constant 0. The order then starts from
        // favorite, then the newest updated_at, then the title ignoring case.
        const bool ranked = !rel.empty();
        const std::string first = ranked ? "rel" : "favorite";
        auto st = index_.db().prepare("SELECT " + (ranked ? rel : "0") +
                                      " AS rel, favorite, updated_at, title, id FROM notes "
                                      "WHERE 1=1" +
                                      where + " ORDER BY " + first +
                                      " DESC, updated_at DESC, title COLLATE NOCASE ASC");
        EXPECT_TRUE(st.ok()) << st.error().message();
        // The rank placeholders sit in the SELECT list, before the WHERE, so they are bound first
        // and the LIKE filters after them.
        params.insert(params.end(), filters.begin(), filters.end());
        for (size_t i = 0; i < params.size(); ++i) st->bind(static_cast<int>(i + 1), params[i]);
        Answer a;
        while (*st->step()) {
            // The first key is whichever column led the ORDER BY: rel when ranked, favorite
            // otherwise. Titles are ASCII-folded because NOCASE compares only ASCII letters
            // without case.
            a.keys.emplace_back(st->integer(ranked ? 0 : 1), st->text(2),
                                ascii_folded(st->text(3)));
            a.ids.push_back(st->text(4));
        }
        // Rows tied on every key may come back in either order, so the ids are compared as a
        // sorted set.
        std::sort(a.ids.begin(), a.ids.end());
        return a;
    }

    // The index's answer, in order, against the statement's: the same notes, and in the
    // same order wherever the order is decided by the keys.
    void expect_same(const std::string& text, const std::vector<std::string>& tags,
                     const std::vector<std::string>& subjects) {
        SCOPED_TRACE("text '" + text + "', " + std::to_string(tags.size()) + " tags, " +
                     std::to_string(subjects.size()) + " subjects");
        const Answer sql = by_sql(text, tags, subjects);
        // The index's own search must give the same ids, and the same updated_at and folded title
        // at every position.
        auto rows = index_.search(text, tags, subjects);
        ASSERT_TRUE(rows.ok());
        std::vector<std::string> ids;
        for (const auto& r : *rows) ids.push_back(r.id);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, sql.ids);
        // The keys in order (a record does not carry its rank points, which the SQL
        // answer's order already reflects).
        ASSERT_EQ(rows->size(), sql.keys.size());
        for (size_t i = 0; i < rows->size(); ++i) {
            const auto& r = (*rows)[i];
            EXPECT_EQ(std::get<1>(sql.keys[i]), r.updated_at) << "row " << i;
            EXPECT_EQ(std::get<2>(sql.keys[i]), ascii_folded(r.title)) << "row " << i;
        }
    }

    // Ids are "n" followed by first_id + i. A fill whose range overlaps earlier ones replaces
    // those notes in place.
    void fill(std::mt19937& rng, int count, int first_id = 0) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(index_.upsert(random_row(rng, first_id + i)).ok());
    }

    // The pools mix case variants, LIKE wildcards, a quote, a tab, non-ASCII letters, blank and
    // padded tags, and stamps such as "yesterday" or "". Ties and odd ordering keys are therefore
    // common.
    NoteSummary random_row(std::mt19937& rng, int n) {
        static const std::vector<std::string> titles = {
            "Plan", "plan",     "Planning", "Old plan", "50% done", "a_b",       "ab",
            "Été",  "été 2024", "PLAN B",   "",         "x\"y",     "tab\there", "Straße"};
        static const std::vector<std::string> subjects = {"",         "Biology", "biology", "Plan",
                                                          "Bio_logy", "Étude",   "100%"};
        static const std::vector<std::string> tags = {"work", "Work", " home ", "homework",
                                                      "",     "   ",  "plan",   "50%",
                                                      "a_b",  "Été",  "x\"y",   "b"};
        static const std::vector<std::string> stamps = {"2024-01-01T00:00:00Z",
                                                        "2024-01-01T00:00:01Z",
                                                        "2023-12-31T23:59:59Z", "yesterday", ""};
        NoteSummary s;
        s.id = "n" + std::to_string(n);
        s.path = "/notes/" + s.id + ".md";
        s.title = titles[rng() % titles.size()];
        s.subject = subjects[rng() % subjects.size()];
        // Adds zero to three tags, which may repeat or be blank.
        for (size_t k = rng() % 4; k > 0; --k) s.tags.push_back(tags[rng() % tags.size()]);
        s.updated_at = stamps[rng() % stamps.size()];
        s.created_at = stamps[rng() % stamps.size()];
        // Roughly one note in four is a favorite and one in five is pinned.
        s.favorite = rng() % 4 == 0;
        s.pinned = rng() % 5 == 0;
        s.position = static_cast<int64_t>(rng() % 3);
        return s;
    }

    // Queries that exercise substrings, exact matches, wildcards taken literally, case and
    // blanks, and every mix of text, tags and subjects.
    void expect_all_same() {
        // The grid is 12 texts × 5 tag sets × 4 subject sets, which makes 240 comparisons per
        // call.
        const std::vector<std::string> texts = {"",  "plan", " PLAN ", "%",    "_",   "a_b",
                                                "é", "ÉTÉ",  "b",      "work", "x\"", "zzz"};
        const std::vector<std::vector<std::string>> tag_sets = {
            {}, {"work"}, {"WORK", " home "}, {"%"}, {"", "  "}};
        const std::vector<std::vector<std::string>> subject_sets = {
            {}, {"bio"}, {"Biology"}, {"_"}};
        for (const auto& t : texts) {
            for (const auto& tags : tag_sets) {
                for (const auto& subjects : subject_sets) expect_same(t, tags, subjects);
            }
        }
    }

    // Declared before index_, so it is built first and destroyed last, after the index.
    test::TempDir dir_;
    NoteIndex index_;
};

TEST_F(NoteMirrorTest, SearchesGiveWhatTheStatementGives) {
    // The fixed seed builds the same 300 rows on every run.
    std::mt19937 rng(11);
    fill(rng, 300);
    expect_all_same();
}

TEST_F(NoteMirrorTest, AnswersFollowEveryWrite) {
    std::mt19937 rng(5);
    fill(rng, 120);
    expect_same("plan", {}, {});  // loads the rows into memory

    // Rows replaced in place, removed, and added again.
    fill(rng, 60, 30);
    // Removes n0, n3, … n117, including some rows just replaced. The fill of n0..n9 that follows
    // brings back n0, n3, n6 and n9 and replaces the other six.
    for (int i = 0; i < 120; i += 3) ASSERT_TRUE(index_.remove("n" + std::to_string(i)).ok());
    fill(rng, 10, 0);
    expect_all_same();

    // A transaction that is rolled back takes its writes back from the answers too.
    ASSERT_FALSE(in_transaction(index_.db(), [&]() -> Status {
                     QN_CHECK(index_.upsert(random_row(rng, 5000)));
                     QN_CHECK(index_.remove("n1"));
                     return Error::io("stop");
                 }).ok());
    expect_all_same();
    EXPECT_EQ(index_.lookup_path("n5000")->has_value(), false);

    // A rebuild empties the index; the next search reads what the rebuild wrote.
    std::ostringstream err;
    // empty-notes is never filled here, so after the rebuild a search with no filters returns
    // nothing. The fill that follows adds n0..n19 again.
    ASSERT_TRUE(index_.rebuild(dir_ / "empty-notes", err).ok());
    EXPECT_TRUE(index_.search("", {}, {})->empty());
    fill(rng, 20);
    expect_all_same();
}

TEST_F(NoteMirrorTest, ManyRemovalsKeepTheOrderOfWhatRemains) {
    std::mt19937 rng(3);
    // Of 3000 rows, the loop removes every number not divisible by 5. That leaves 600 rows (n0,
    // n5, … n2995), and 50 new ones, n10000..n10049, follow.
    fill(rng, 3000);
    // A search with no filters lists every row, so all 3000 are read before the removals begin.
    expect_same("", {}, {});
    for (int i = 0; i < 3000; ++i) {
        if (i % 5) {
            ASSERT_TRUE(index_.remove("n" + std::to_string(i)).ok());
        }
    }
    fill(rng, 50, 10000);
    expect_all_same();
}

}  // namespace
}  // namespace qn::notes
