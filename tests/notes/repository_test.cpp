// The note repository through its commands: the save rules, notebooks and their pages,
// unknown ids, argument errors, and saves and searches from several threads.
#include "notes/repository.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "notes/support.h"
#include "util/atomic_file.h"

namespace qn::notes {
namespace {

class RepositoryTest : public ::testing::Test, public test::NoteStoreFixture {
  protected:
    // Wraps the fields under the `input` argument that save_note takes and goes through `ok`,
    // which throws with the command's message on failure, so a refused save ends the test instead
    // of returning an empty value.
    Json save(Json input) { return ok("save_note", {{"input", std::move(input)}}); }
    // Makes a file's updatedAt old, so a later change of it shows.
    void age(const std::string& id) {
        Note n = read(id);
        // A fixed time well in the past, so any save stamps a different time; later checks compare
        // against this exact text to prove a command left updatedAt alone. Only the file is
        // rewritten here; the index keeps its old row until something reindexes it.
        n.meta.updated_at = "2000-01-01T00:00:00Z";
        ASSERT_TRUE(write_note(n.path, n.meta, n.body).ok());
    }
};

TEST_F(RepositoryTest, SavingANewPage) {
    // Traced through the checks below: title and subject are trimmed, sidebar is kept with its
    // spaces, and the tags lose '#' and '$' and surrounding spaces. "plan" is dropped as a
    // case-insensitive repeat of "Plan", "##" and " " are dropped as empty, so the input becomes
    // ["Plan", "ideas"].
    Json note = save({{"title", "  Plan  "},
                      {"tags", {"#Plan", "plan", " $ideas ", "##", " "}},
                      {"subject", " Work "},
                      {"body", "\n\nfirst line\n"},
                      {"language", "en-GB"},
                      {"cursor", 5},
                      {"sidebar", " toc "}});
    std::string id = note["id"];
    // A lowercase version-4 UUID: the third group starts with 4 and the fourth with 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(
        id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_EQ(note["title"], "Plan");
    EXPECT_EQ(note["tags"], Json({"Plan", "ideas"}));
    EXPECT_EQ(note["subject"], "Work");
    EXPECT_EQ(note["sidebar"], " toc ");
    EXPECT_EQ(note["createdAt"], note["updatedAt"]);
    EXPECT_EQ(note["path"], file_of(id).string());
    // get_note answers exactly what was saved, read back from the file.
    EXPECT_EQ(ok("get_note", {{"id", id}}), note);
    // Unlike the title, the body is stored byte for byte, leading blank lines and trailing newline
    // included.
    EXPECT_EQ(read(id).body, "\n\nfirst line\n");
    Json listed = ok("list_notes");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["title"], "Plan");
    // A summary row carries 14 keys, the same count rename_note answers with.
    EXPECT_EQ(listed[0].size(), 14u);
}

TEST_F(RepositoryTest, RepeatedListsAnswerTheCurrentRows) {
    // The whole-list answer is written afresh, then kept once asked for again: every answer
    // at one version is the same text, and a write in between is always seen.
    std::string id = save({{"title", "A"}})["id"];
    std::vector<std::string> answers;
    // Calls list_notes_json on the app state directly, bypassing the dispatcher, to see the raw
    // answer text. A failure or a missing text gives an empty string, so the comparisons below
    // fail rather than dereference nothing.
    auto list = [&] {
        auto listed = list_notes_json(*app_);
        EXPECT_TRUE(listed.ok());
        return listed.ok() && listed->json ? *listed->json : std::string();
    };
    for (int i = 0; i < 3; ++i) answers.push_back(list());
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(answers[1], answers[2]);
    EXPECT_EQ(parse_json_strict(answers[2])->at(0)["title"], "A");
    ok("rename_note", {{"id", id}, {"title", "B"}});
    for (int i = 0; i < 3; ++i) {
        const std::string again = list();
        EXPECT_EQ(parse_json_strict(again)->at(0)["title"], "B") << "answer " << i;
        // rename_note leaves updatedAt alone and "A" and "B" are one character each, so a fresh
        // answer is exactly as long as the old one; only the title differs.
        EXPECT_EQ(again.size(), answers[0].size());
    }
}

TEST_F(RepositoryTest, SavingKeepsWhatASaveNeverChanges) {
    std::string id = save({{"title", "A"}})["id"];
    Note n = read(id);
    n.meta.pinned = true;
    n.meta.position = 4;
    n.meta.last_page = "p";
    // Fields no save input carries, written straight to the file. The padded createdAt comes back
    // trimmed.
    n.meta.created_at = "  long ago ";
    ASSERT_TRUE(write_note(n.path, n.meta, n.body).ok());
    // The padded id is trimmed and then names the existing file, so this updates it rather than
    // creating a second file. Pinned, position, lastPage and createdAt come from the file, and
    // favorite comes from the input.
    Json again = save({{"id", " " + id + " "}, {"title", "B"}, {"favorite", true}});
    EXPECT_EQ(again["id"], id);
    EXPECT_EQ(again["pinned"], true);
    EXPECT_EQ(again["position"], 4);
    EXPECT_EQ(again["lastPage"], "p");
    EXPECT_EQ(again["createdAt"], "long ago");
    EXPECT_EQ(again["favorite"], true);
    EXPECT_EQ(file_count(), 1u);
}

TEST_F(RepositoryTest, SavingUnderAnIdWithoutAFileCreatesIt) {
    Json note = save({{"id", "my-own-id"}, {"title", "Mine"}});
    EXPECT_EQ(note["id"], "my-own-id");
    EXPECT_EQ(note["createdAt"], note["updatedAt"]);
    EXPECT_TRUE(std::filesystem::exists(file_of("my-own-id")));
    // A stored file that cannot be read is replaced as if new.
    test::write_text(file_of("broken"), "not a note");
    // The old text is not a note, so nothing is kept from it, and createdAt starts again equal to
    // updatedAt.
    Json fixed = save({{"id", "broken"}, {"title", "Fixed"}});
    EXPECT_EQ(read("broken").meta.title, "Fixed");
    EXPECT_EQ(fixed["createdAt"], fixed["updatedAt"]);
}

TEST_F(RepositoryTest, NotebooksAndTheirPages) {
    // kind " folder " is trimmed to "folder", which makes this a notebook: body, tags and folder
    // are emptied in the answer and in the file, while subject stays.
    Json nb = save({{"title", "Book"},
                    {"kind", " folder "},
                    {"body", "ignored"},
                    {"tags", {"t"}},
                    {"subject", "S"},
                    {"folder", "elsewhere"}});
    std::string nb_id = nb["id"];
    EXPECT_EQ(nb["body"], "");
    EXPECT_EQ(nb["tags"], Json::array());
    EXPECT_EQ(nb["folder"], "");
    EXPECT_EQ(nb["subject"], "S");
    EXPECT_EQ(read(nb_id).body, "");

    // Ages the notebook so the stamp that saving a page into it leaves can be seen.
    age(nb_id);
    // A page inside a notebook takes no subject and no tags. Saving it sets the notebook's
    // updatedAt to the page's own time.
    Json page = save({{"title", "Page"}, {"folder", nb_id}, {"subject", "S"}, {"tags", {"x"}}});
    std::string page_id = page["id"];
    EXPECT_EQ(page["subject"], "");
    EXPECT_EQ(page["tags"], Json::array());
    EXPECT_EQ(read(nb_id).meta.updated_at, page["updatedAt"]);
    EXPECT_EQ(ok("get_note", {{"id", nb_id}})["updatedAt"], page["updatedAt"]);

    // An empty folder keeps the page in its notebook; an empty kind keeps a notebook.
    Json again = save({{"id", page_id}, {"title", "Page"}, {"folder", ""}});
    EXPECT_EQ(again["folder"], nb_id);
    Json nb_again = save({{"id", nb_id}, {"title", "Book"}, {"kind", ""}});
    EXPECT_EQ(nb_again["kind"], "folder");

    // A page whose folder names no notebook saves without touching anything else.
    Json stray = save({{"title", "Stray"}, {"folder", "../../etc"}});
    EXPECT_EQ(stray["folder"], "../../etc");

    Json pages = ok("list_folder_pages", {{"folder", nb_id}});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]["id"], page_id);

    // The answer is null, and the page value is stored as given, leading space included, unlike
    // ids, which are trimmed.
    EXPECT_EQ(ok("set_folder_page", {{"id", nb_id}, {"page", " " + page_id}}), nullptr);
    EXPECT_EQ(read(nb_id).meta.last_page, " " + page_id);
    // set_folder_page on a page (not a notebook) does nothing.
    std::string before = test::read_text(file_of(page_id));
    EXPECT_EQ(ok("set_folder_page", {{"id", page_id}, {"page", "x"}}), nullptr);
    EXPECT_EQ(test::read_text(file_of(page_id)), before);
}

TEST_F(RepositoryTest, PageOrderOnlyNumbersThePagesOfTheNamedNotebook) {
    std::string a = save({{"title", "A"}, {"kind", "folder"}})["id"];
    std::string b = save({{"title", "B"}, {"kind", "folder"}})["id"];
    std::string a1 = save({{"title", "a1"}, {"folder", a}})["id"];
    std::string a2 = save({{"title", "a2"}, {"folder", a}})["id"];
    std::string b1 = save({{"title", "b1"}, {"folder", b}})["id"];
    std::string b1_before = test::read_text(file_of(b1));
    Json updated_a1 = ok("get_note", {{"id", a1}})["updatedAt"];
    // Each id's position is its 1-based place in the list: a2 is first and gets 1, a1 is fourth
    // and gets 4. "unknown" and b1, which lies in another notebook, are skipped but still use up
    // places 2 and 3. b1 keeps position 0 and its file is byte-identical.
    EXPECT_EQ(ok("set_page_order", {{"folder", a}, {"ids", {a2, "unknown", b1, a1}}}), nullptr);
    EXPECT_EQ(read(a2).meta.position, 1);
    EXPECT_EQ(read(a1).meta.position, 4);
    EXPECT_EQ(read(b1).meta.position, 0);
    EXPECT_EQ(test::read_text(file_of(b1)), b1_before);
    // Reordering does not move a page's updatedAt.
    EXPECT_EQ(ok("get_note", {{"id", a1}})["updatedAt"], updated_a1);
    Json pages = ok("list_folder_pages", {{"folder", a}});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]["id"], a2);
    // Pages come out by position, so a2 (1) lists before a1 (4).
    EXPECT_EQ(pages[1]["position"], 4);
}

TEST_F(RepositoryTest, RenamePinFavoriteKeepTheFileAndItsTime) {
    std::string id = save({{"title", "Old"}})["id"];
    age(id);
    // Reindexes after age rewrote the file, so the index also holds the old time. The answer
    // counts the files read, here 1.
    ASSERT_EQ(ok("rebuild_index_command"), 1);
    Json renamed = ok("rename_note", {{"id", id}, {"title", "  New  "}});
    EXPECT_EQ(renamed["title"], "New");
    EXPECT_EQ(renamed["updatedAt"], "2000-01-01T00:00:00Z");
    EXPECT_EQ(renamed.size(), 14u);
    EXPECT_EQ(file_count(), 1u);
    EXPECT_EQ(read(id).meta.title, "New");

    Response bad = call("rename_note", {{"id", id}, {"title", "a#b"}});
    EXPECT_EQ(bad.message, "Title cannot contain the characters '#' or '$'.");
    EXPECT_EQ(read(id).meta.title, "New");

    EXPECT_EQ(ok("set_pinned", {{"id", id}, {"pinned", true}})["pinned"], true);
    // Pinning reaches the frontmatter text itself, not only the index.
    EXPECT_NE(test::read_text(file_of(id)).find("\npinned: true\n"), std::string::npos);
    EXPECT_EQ(ok("set_favorite", {{"id", id}, {"favorite", true}})["favorite"], true);
    // The lowercase "new" finds the title "New", and the row shows the favorite flag just set.
    EXPECT_EQ(
        ok("search_notes",
           {{"text", "new"}, {"tags", Json::array()}, {"subjects", Json::array()}})[0]["favorite"],
        true);
    // None of rename, pin or favorite moved the time aged above.
    EXPECT_EQ(read(id).meta.updated_at, "2000-01-01T00:00:00Z");
}

TEST_F(RepositoryTest, ViewStateGoesToTheFileOnly) {
    std::string id = save({{"title", "V"}})["id"];
    Json summary_before = ok("list_notes")[0];
    // View state is written only to the file: the list row taken before stays equal afterwards,
    // and sidebar keeps its spaces.
    EXPECT_EQ(ok("set_view_state", {{"id", id},
                                    {"wrap", true},
                                    {"preview", true},
                                    {"sidebar", " outline "},
                                    {"cursor", 99}}),
              nullptr);
    Note n = read(id);
    EXPECT_TRUE(n.meta.wrap);
    EXPECT_TRUE(n.meta.preview);
    EXPECT_EQ(n.meta.sidebar, " outline ");
    EXPECT_EQ(n.meta.cursor, 99u);
    EXPECT_EQ(ok("list_notes")[0], summary_before);
}

TEST_F(RepositoryTest, UnknownIds) {
    for (const char* cmd : {"get_note", "rename_note", "set_pinned", "set_favorite"}) {
        // The args carry every field any of the four commands needs, so each one reaches its
        // lookup and fails there.
        Json args = {{"id", "nope"}, {"title", "T"}, {"pinned", true}, {"favorite", true}};
        Response r = call(cmd, args);
        EXPECT_FALSE(r.ok) << cmd;
        EXPECT_EQ(r.message, "Note not found: nope") << cmd;
    }
    // These commands answer success with null for an unknown id and create no file, as file_count
    // confirms below.
    EXPECT_EQ(
        ok("set_view_state",
           {{"id", "nope"}, {"wrap", true}, {"preview", false}, {"sidebar", ""}, {"cursor", 0}}),
        nullptr);
    EXPECT_EQ(ok("set_folder_page", {{"id", "nope"}, {"page", "p"}}), nullptr);
    EXPECT_EQ(ok("set_page_order", {{"folder", "f"}, {"ids", {"nope"}}}), nullptr);
    EXPECT_EQ(ok("list_folder_pages", {{"folder", "nope"}}), Json::array());
    EXPECT_EQ(file_count(), 0u);
}

TEST_F(RepositoryTest, IdsThatCannotNameAFileAreRefused) {
    // Ids holding a path separator, a drive colon or a parent reference, tried on each of the
    // three commands that write by id.
    for (const char* id : {"../escape", "a/b", "c:\\x", ".."}) {
        EXPECT_EQ(call("save_note", {{"input", {{"id", id}, {"title", "T"}}}}).message,
                  "Invalid file path.")
            << id;
        EXPECT_EQ(
            call("set_view_state",
                 {{"id", id}, {"wrap", true}, {"preview", false}, {"sidebar", ""}, {"cursor", 0}})
                .message,
            "Invalid file path.");
        EXPECT_EQ(call("set_folder_page", {{"id", id}, {"page", "p"}}).message,
                  "Invalid file path.");
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "docs" / "escape.md"));
    EXPECT_EQ(file_count(), 0u);
}

TEST_F(RepositoryTest, ArgumentAndTitleErrorsWriteNothing) {
    struct Case {
        Json args;
        std::string message;
    };
    // Argument errors name the argument, the command and the failing field. Title checks run only
    // after parsing: whitespace alone is "Title is required.", and a '$' anywhere is refused. A
    // negative cursor is refused because cursors are unsigned.
    const Case cases[] = {
        {{{"input", {{"body", "x"}}}},
         "invalid args `input` for command `save_note`: missing field `title`"},
        {{{"input", {{"title", 5}}}},
         "invalid args `input` for command `save_note`: invalid type: integer `5`, expected a "
         "string at field `title`"},
        {{{"input", {{"title", "T"}, {"tags", "x"}}}},
         "invalid args `input` for command `save_note`: invalid type: string \"x\", expected a "
         "sequence at field `tags`"},
        {{{"input", {{"title", "T"}, {"cursor", -1}}}},
         "invalid args `input` for command `save_note`: invalid type: integer `-1`, expected u64 "
         "at field `cursor`"},
        {Json::object(), "invalid args `input` for command `save_note`: missing field `input`"},
        {{{"input", {{"title", "   "}}}}, "Title is required."},
        {{{"input", {{"title", "Price $5"}}}}, "Title cannot contain the characters '#' or '$'."},
    };
    for (const auto& c : cases) {
        Response r = call("save_note", c.args);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
    }
    EXPECT_EQ(file_count(), 0u);
    // The same form names a missing top-level argument of another command.
    EXPECT_EQ(call("search_notes", {{"text", "x"}, {"tags", Json::array()}}).message,
              "invalid args `subjects` for command `search_notes`: missing field `subjects`");
}

TEST_F(RepositoryTest, SubjectsAndRebuild) {
    save({{"title", "A"}, {"subject", "beta"}});
    save({{"title", "B"}, {"subject", "Alpha"}});
    save({{"title", "C"}, {"subject", "beta"}});
    // Each subject appears once, however many notes carry it.
    EXPECT_EQ(ok("get_subjects"), Json({"Alpha", "beta"}));
    test::write_text(notes_dir() / "bad.md", "nope");
    std::filesystem::remove(file_of(ok("list_notes")[0]["id"]));
    // Rebuilding counts 2: the unreadable bad.md is skipped, and the note whose file was removed
    // leaves no row.
    EXPECT_EQ(ok("rebuild_index_command"), 2);
    EXPECT_EQ(ok("list_notes").size(), 2u);
}

// Saves and searches from several threads through the dispatcher: every save lands in a
// whole file and in the index, and no call fails.
TEST_F(RepositoryTest, ConcurrentSavesAndSearches) {
    constexpr int kThreads = 4, kSaves = 25;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::string id;
            for (int i = 0; i < kSaves; ++i) {
                Json input = {{"title", "T" + std::to_string(t) + " n" + std::to_string(i)},
                              {"tags", {"thread" + std::to_string(t)}},
                              {"body", std::string(500, 'a' + t)}};
                // Saves 0, 5, 10, 15 and 20 create a new note (as does any save made while no id
                // has come back yet). The others overwrite the thread's latest note, so each
                // thread ends with 5 notes, 20 in all.
                if (i % 5 != 0 && !id.empty()) input["id"] = id;
                Response r = call("save_note", {{"input", input}});
                if (!r.ok)
                    ++failures;
                else
                    id = r.value["id"];
                Response s =
                    call("search_notes",
                         {{"text", "t"}, {"tags", {"thread"}}, {"subjects", Json::array()}});
                if (!s.ok) ++failures;
                if (!call("list_notes").ok) ++failures;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures, 0);
    Json listed = ok("list_notes");
    EXPECT_EQ(listed.size(), size_t{kThreads} * (kSaves / 5));
    EXPECT_EQ(listed.size(), file_count());
    for (const auto& row : listed) {
        Note n = read(row["id"]);
        EXPECT_EQ(n.meta.title, row["title"]);
        // Each body is 500 copies of one thread's letter, so a file mixed from two writes or cut
        // short would fail this size.
        EXPECT_EQ(n.body.size(), 500u);
    }
}

}  // namespace
}  // namespace qn::notes
