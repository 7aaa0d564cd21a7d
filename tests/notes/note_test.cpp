// The note file format: parsing, typed frontmatter fields, the writer's exact output,
// the write-then-read round trip over random texts, titles and file paths.
#include "notes/note.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "support/random_frontmatter.h"
#include "support/temp_dir.h"
#include "support/watchdog.h"
#include "util/atomic_file.h"

namespace qn::notes {
namespace {

// Exercises the note file format from notes/note.h. parse_note splits a '---' frontmatter block
// from the body. parse_frontmatter reads the typed fields and is held to the YAML reader
// detail::parse_frontmatter_yaml, case by case. serialize_note and write_frontmatter produce text
// that must read back equal, through the direct reader detail::parse_frontmatter_fast and the YAML
// reader alike. Other tests pin title validation, note paths inside a folder, refusing links out
// of the folder and files that are not regular, JSON key order, and lowercasing and trimming. The
// two messages below are exact texts that the layout cases compare as prefixes.
const char* kOpening = "Invalid note: missing opening '---' frontmatter delimiter.";
const char* kClosing = "Invalid note: missing closing '---' frontmatter delimiter.";

TEST(NoteParse, FileLayouts) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // empty: parses
        std::string title;
        std::string body;
    };
    // A first line of '---', after an optional byte order mark and with any trailing CRs, opens
    // the block, and an unindented '---' line closes it. One line break after the closing line is
    // dropped, so "\n\r\nx" leaves "\r\nx". A missing title reads as "Untitled".
    const Case cases[] = {
        {"plain", "---\ntitle: A\n---\n\nhello", "", "A", "hello"},
        {"crlf", "---\r\ntitle: A\r\n---\r\n\r\nline\r\n", "", "A", "line\r\n"},
        {"bom", "\xEF\xBB\xBF---\ntitle: A\n---\nx", "", "A", "x"},
        {"two delimiters only", "---\n---\n", "", "Untitled", ""},
        {"closing without newline", "---\ntitle: A\n---", "", "A", ""},
        {"blank yaml", "---\n  \n\n---\nbody", "", "Untitled", "body"},
        {"comment only", "---\n# nothing\n---\n", "", "Untitled", ""},
        {"body keeps blank lines", "---\ntitle: A\n---\n\n\n\nx\n", "", "A", "\n\nx\n"},
        {"only one newline is removed", "---\ntitle: A\n---\n\n\r\nx", "", "A", "\r\nx"},
        {"body keeps later delimiters", "---\ntitle: A\n---\n---\nmore", "", "A", "---\nmore"},
        {"trailing CRs on delimiter", "---\r\r\ntitle: A\n---\r\n", "", "A", ""},
        {"opening with a blank", "--- \ntitle: A\n---\n", kOpening, "", ""},
        {"leading blank line", "\n---\ntitle: A\n---\n", kOpening, "", ""},
        {"empty file", "", kOpening, "", ""},
        {"no closing", "---\ntitle: A\nbody", kClosing, "", ""},
        {"indented closing", "---\ntitle: A\n ---\n", kClosing, "", ""},
        {"only opening", "---", kClosing, "", ""},
        {"duplicate title", "---\ntitle: A\ntitle: B\n---\n", "Note format error: ", "", ""},
        {"bad yaml", "---\ntitle: [a\n---\n", "Note format error: ", "", ""},
        {"not a mapping", "---\n- a\n- b\n---\n", "Note format error: ", "", ""},
    };
    for (const auto& c : cases) {
        // The path is passed through unchanged into the note.
        auto r = parse_note(c.text, "/n/x.md");
        // The body alone (a view into the text) reads exactly when the whole note does.
        auto body = note_body(c.text);
        if (c.error.empty()) {
            ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().message();
            EXPECT_EQ(r->meta.title, c.title) << c.name;
            EXPECT_EQ(r->body, c.body) << c.name;
            EXPECT_EQ(r->path, "/n/x.md");
            ASSERT_TRUE(body.ok()) << c.name;
            EXPECT_EQ(*body, c.body) << c.name;
        } else {
            ASSERT_FALSE(r.ok()) << c.name;
            // rfind at position 0 returns 0 only when the message starts with c.error. The YAML
            // cases therefore name only their "Note format error: " head.
            EXPECT_EQ(r.error().message().rfind(c.error, 0), 0u)
                << c.name << ": " << r.error().message();
            ASSERT_FALSE(body.ok()) << c.name;
            // note_body fails with the same message as parse_note, so it makes the same delimiter
            // and frontmatter checks even though it returns only the body.
            EXPECT_EQ(body.error().message(), r.error().message()) << c.name;
        }
    }
}

TEST(NoteParse, DefaultsOfAnEmptyFrontmatter) {
    // An empty block gives a default Frontmatter. The lines below pin the defaults that matter: an
    // empty id, "Untitled", "en" and "Inter".
    auto r = parse_note("---\n---\n", "/n/x.md");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->meta, Frontmatter{});
    EXPECT_EQ(r->meta.id, "");
    EXPECT_EQ(r->meta.title, "Untitled");
    EXPECT_EQ(r->meta.language, "en");
    EXPECT_EQ(r->meta.font, "Inter");
}

TEST(NoteParse, TypedFields) {
    struct Case {
        std::string yaml;
        bool ok;
        std::function<bool(const Frontmatter&)> check;
    };
    // Integers take a sign, leading zeros read as decimal, and 0x and 0o prefixes, across the full
    // int64 and uint64 ranges. One past INT64_MAX, a negative cursor, a fraction, a quoted number
    // or a word fails. Booleans take true or false written in lower, capitalised or upper case;
    // yes, on, '1' and a quoted word fail. A title keeps any scalar as written, becomes "Untitled"
    // on null or empty, and fails on a collection. Tags take a flow or block list of scalars.
    const Case cases[] = {
        {"position: -3\ncursor: 0", true,
         [](auto& m) { return m.position == -3 && m.cursor == 0; }},
        {"position: 012", true, [](auto& m) { return m.position == 12; }},  // decimal, not octal
        {"position: 0x1F", true, [](auto& m) { return m.position == 31; }},
        {"position: 0o17", true, [](auto& m) { return m.position == 15; }},
        {"position: +7", true, [](auto& m) { return m.position == 7; }},
        {"position: -9223372036854775808", true, [](auto& m) { return m.position == INT64_MIN; }},
        {"cursor: 18446744073709551615", true, [](auto& m) { return m.cursor == UINT64_MAX; }},
        {"position: 9223372036854775808", false, nullptr},
        {"cursor: -1", false, nullptr},
        {"cursor: 1.5", false, nullptr},
        {"cursor: '3'", false, nullptr},
        {"cursor: ten", false, nullptr},
        {"favorite: true\npinned: True\nwrap: FALSE", true,
         [](auto& m) { return m.favorite && m.pinned && !m.wrap; }},
        {"favorite: yes", false, nullptr},
        {"favorite: on", false, nullptr},
        {"favorite: 'true'", false, nullptr},
        {"favorite: 1", false, nullptr},
        {"title: 123", true, [](auto& m) { return m.title == "123"; }},
        {"title: 012", true, [](auto& m) { return m.title == "012"; }},
        {"title: yes", true, [](auto& m) { return m.title == "yes"; }},
        {"title: 'null'", true, [](auto& m) { return m.title == "null"; }},
        {"title: ~", true, [](auto& m) { return m.title == "Untitled"; }},
        {"title:", true, [](auto& m) { return m.title == "Untitled"; }},
        {"title: [a]", false, nullptr},
        {"title: {a: b}", false, nullptr},
        {"tags: [a, 'b c', 12]", true,
         [](auto& m) {
             return m.tags == std::vector<std::string>{"a", "b c", "12"};
         }},
        {"tags:\n- a\n- b", true,
         [](auto& m) {
             return m.tags == std::vector<std::string>{"a", "b"};
         }},
        {"tags: a", false, nullptr},
        {"tags: [[a]]", false, nullptr},
        {"title: A\nextra: [1, 2]\nTitle: other", true, [](auto& m) { return m.title == "A"; }},
        {"tags: []\ntags: []", false, nullptr},
        {"createdAt: 2024-03-05T14:07:09Z", true,
         [](auto& m) { return m.created_at == "2024-03-05T14:07:09Z"; }},
    };
    // Every case runs both readers, which must agree on success and on the value. A repeated key
    // fails, while unknown keys and differently cased keys are ignored.
    for (const auto& c : cases) {
        auto r = parse_frontmatter(c.yaml);
        auto slow = detail::parse_frontmatter_yaml(c.yaml);
        EXPECT_EQ(r.ok(), slow.ok()) << c.yaml;
        if (r.ok() && slow.ok()) {
            EXPECT_EQ(*r, *slow) << c.yaml;
        }
        EXPECT_EQ(r.ok(), c.ok) << c.yaml << (r.ok() ? "" : " -> " + r.error().message());
        // check is null in the failing cases, so it is called only when success is expected and
        // parsing succeeded.
        if (r.ok() && c.ok) {
            EXPECT_TRUE(c.check(*r)) << c.yaml;
        }
        // Every refusal here has the Yaml kind, whatever field caused it.
        if (!r.ok()) {
            EXPECT_EQ(r.error().kind(), Error::Kind::Yaml) << c.yaml;
        }
    }
}

TEST(NoteWrite, GoldenText) {
    Frontmatter m;
    m.id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    m.title = "Weekly plan";
    m.subject = "Work: Q3";
    m.tags = {"plan", "yes", "2024"};
    m.folder = "";
    m.favorite = true;
    m.position = -3;
    m.sidebar = "";
    m.cursor = 42;
    m.created_at = "2024-03-05T14:07:09Z";
    m.updated_at = "2024-03-06T08:00:00Z";
    auto text = serialize_note(m, "# Hello\n\nBody");
    ASSERT_TRUE(text.ok());
    // In this output, texts YAML would read as another type or that hold ': ' are single-quoted:
    // the id, 'Work: Q3', 'yes', '2024' and both stamps. The empty folder and the false pinned
    // flag are left out, while the empty sidebar is written as ''.
    EXPECT_EQ(*text,
              "---\n"
              "id: '0f8fad5b-d9cb-469f-a165-70867728950e'\n"
              "title: Weekly plan\n"
              "subject: 'Work: Q3'\n"
              "tags:\n"
              "  - plan\n"
              "  - 'yes'\n"
              "  - '2024'\n"
              "language: en\n"
              "font: Inter\n"
              "favorite: true\n"
              "position: -3\n"
              "wrap: false\n"
              "preview: false\n"
              "sidebar: ''\n"
              "cursor: 42\n"
              "createdAt: '2024-03-05T14:07:09Z'\n"
              "updatedAt: '2024-03-06T08:00:00Z'\n"
              "---\n"
              "\n"
              "# Hello\n\nBody");

    Frontmatter nb;
    nb.id = "nb";
    nb.title = "Book";
    nb.kind = "folder";
    nb.pinned = true;
    nb.last_page = "p1";
    auto empty = serialize_note(nb, "");
    ASSERT_TRUE(empty.ok());
    // With an empty body the text ends right after the closing '---\n'. Empty tags become [],
    // empty stamps '', and here kind, pinned and lastPage appear because they are set.
    EXPECT_EQ(*empty,
              "---\nid: nb\ntitle: Book\nsubject: ''\ntags: []\nkind: folder\nlanguage: en\n"
              "font: Inter\nfavorite: false\npinned: true\nwrap: false\npreview: false\n"
              "sidebar: ''\ncursor: 0\nlastPage: p1\ncreatedAt: ''\nupdatedAt: ''\n---\n");
    auto word = serialize_note(nb, "word");
    ASSERT_TRUE(word.ok());
    // A non-empty body follows one blank line, which is the single line break the reader drops, so
    // "word" reads back as it was.
    EXPECT_EQ(word->substr(word->size() - 9), "---\n\nword");
}

TEST(NoteWrite, TextsThatNeedQuotesReadBackUnchanged) {
    // Each text is placed in every string field and in two tags. The list covers YAML indicators,
    // words and numbers YAML would retype, control characters, line breaks, non-ASCII text and
    // blanks.
    const std::vector<std::string> texts = {
        "",
        " lead",
        "trail ",
        "#x",
        "- x",
        "a: b",
        "a #b",
        "yes",
        "No",
        "null",
        "~",
        "123",
        "012",
        "0x1F",
        ".5",
        "-1",
        "2024-01-01",
        "[x",
        "{",
        "*a",
        "&a",
        "!t",
        "%",
        "@",
        "`",
        "|",
        ">",
        "'",
        "\"",
        "a'b",
        "tab\there",
        "line\nbreak",
        "cr\r",
        "\x01\x7f",
        "caf\xC3\xA9",
        "\xE2\x80\xA8",
        "\xC2\x85",
        "\xEF\xBB\xBF"
        "bom",
        "?",
        ":",
        "-",
        "---",
        "...",
        "a\\b",
        "<<",
        "=",
        "y",
        "off",
        ".inf",
        "1e3",
        "1_000",
        "  ",
        "\t",
        "\xF0\x9F\x98\x80",
    };
    for (const auto& t : texts) {
        Frontmatter m;
        m.id = t;
        m.title = t;
        m.subject = t;
        m.tags = {t, t + "x"};
        m.kind = t;
        m.folder = t;
        m.language = t;
        m.font = t;
        m.sidebar = t;
        m.last_page = t;
        m.created_at = t;
        m.updated_at = t;
        auto text = serialize_note(m, "body");
        ASSERT_TRUE(text.ok());
        auto back = parse_note(*text, "/x.md");
        ASSERT_TRUE(back.ok()) << "text [" << t << "]: " << back.error().message() << "\n" << *text;
        // Frontmatter equality covers every field, so one field written wrongly fails the text
        // that caused it.
        EXPECT_EQ(back->meta, m) << "text [" << t << "]\n" << *text;
        EXPECT_EQ(back->body, "body");
    }
}

// A NUL in the frontmatter is a format error, not a reader that never returns.
TEST(NoteParse, ANulInTheFrontmatterIsAFormatError) {
    // The length 44 is given so the three embedded NULs are kept; a plain literal would stop at
    // the first one.
    const std::string text("---\n\0\0\0,r\x1dk, wor,-05T15207+09+01:00\n---\nbody", 44);
    auto note = parse_note(text, "/x.md");
    ASSERT_FALSE(note.ok());
    EXPECT_EQ(note.error().message(), "Note format error: the frontmatter holds a NUL character");
    // A NUL inside a quoted scalar, with its length given for the same reason, is refused too.
    auto quoted = parse_note(std::string("---\ntitle: 'a\0b'\n---\n", 21), "/x.md");
    ASSERT_FALSE(quoted.ok());
}

// A ',' outside a flow collection at the top level of the frontmatter made the YAML reader
// loop for ever (a foreign note file like that blocked start-up); it is a format error like
// any other frontmatter that is not valid YAML. Each read runs under a watchdog.
TEST(NoteParse, FrontmattersThatStalledTheYamlReaderAreFormatErrors) {
    const std::string comma = "Note format error: a ',' outside a flow collection at line ";
    const struct {
        const char* text;
        std::string message;
    } cases[] = {
        {"---\n,a\n---\n", comma + "2 column 1"},
        {"---\n- x\n,a\n---\n", comma + "3 column 1"},
        {"---\n\"a\" ,b\n---\n", comma + "2 column 5"},
        {"---\n[a] ,\n---\nbody", comma + "2 column 5"},
        {"---\n{title: a}\n,\n---\n", comma + "3 column 1"},
        {"---\n&x ,\n---\n", comma + "2 column 4"},
        {"---\n!t ,\n---\n", comma + "2 column 4"},
        // Stuck in a third document: reported as what it also is.
        {"---\ntitle: a\n--- ,\n---\n", "Note format error: more than one YAML document in the frontmatter"},
        // Other misplaced commas, reported by yaml-cpp itself.
        {"---\ntitle: ,a\n---\n", "Note format error: end of map not found at line 2 column 8"},
        {"---\n- ,\n---\n", "Note format error: end of sequence not found at line 2 column 3"},
        {"---\na\n---\n", "Note format error: invalid type: \"a\", expected a mapping of frontmatter "
                          "fields at line 2 column 1"},
        {"---\ntitle: a\n--- b\n---\n", "Note format error: more than one YAML document in the frontmatter"},
        {"---\ntitle: a, b\n---\n", ""},
    };
    for (const auto& c : cases) {
        // A successful parse maps to the empty message, which the last case expects for a comma
        // inside a plain value. No answer at all means the 10 second limit ran out.
        auto answer = test::within_seconds(10, [&] {
            auto note = parse_note(c.text, "/x.md");
            return note.ok() ? std::string() : note.error().message();
        });
        ASSERT_TRUE(answer.has_value()) << "the reader did not return on:\n" << c.text;
        EXPECT_EQ(*answer, c.message) << c.text;
    }
}

// Bytes that are not UTF-8 in the frontmatter are a format error, not a reader that never
// returns (found by fuzzing the note file reader).
TEST(NoteParse, AFrontmatterThatIsNotUtf8IsAFormatError) {
    // Byte 0xFF never occurs in UTF-8. The second literal is split after it so that 'b' is not
    // read as another hex digit of the escape.
    for (const char* text :
         {"---\n!ids,ubjectt:\xb6 \xff\n---\n", "---\ntitle: \"a\xff" "b\"\n---\n"}) {
        auto note = parse_note(text, "/x.md");
        ASSERT_FALSE(note.ok()) << text;
        EXPECT_EQ(note.error().message(), "Note format error: the frontmatter is not UTF-8 text");
    }
}

// A text that is not UTF-8 would be written changed: nothing is written (found by fuzzing
// the writer and reader round trip).
TEST(NoteWrite, TextThatIsNotUtf8IsRefused) {
    // The untouched note serializes, so each failure below comes from its one bad field or from
    // the body.
    Frontmatter m;
    m.id = "x";
    EXPECT_TRUE(serialize_note(m, "body").ok());
    // Split after the escape for the same reason, so the text is three bytes.
    const std::string bad = "a\xff" "b";
    Frontmatter title = m, tag = m, created = m;
    title.title = bad;
    tag.tags = {"ok", bad};
    created.created_at = bad;
    for (const Frontmatter* f : {&title, &tag, &created}) {
        EXPECT_FALSE(serialize_note(*f, "body").ok());
    }
    EXPECT_FALSE(serialize_note(m, bad).ok());
}

// The extremes of the integer fields, as written, are read back by the direct reader.
TEST(NoteWrite, ExtremeIntegersAreReadDirectly) {
    // The direct reader alone must take the writer's output at the extremes, INT64_MIN included,
    // whose magnitude has no positive int64.
    for (int64_t position : {INT64_MIN, INT64_MIN + 1, int64_t{-1}, INT64_MAX}) {
        Frontmatter m;
        m.id = "x";
        m.position = position;
        m.cursor = UINT64_MAX;
        auto fast = detail::parse_frontmatter_fast(write_frontmatter(m));
        ASSERT_TRUE(fast.has_value()) << position;
        EXPECT_EQ(*fast, m) << position;
    }
}

// Plain ids and dates as other programs write them are read directly, exactly as the YAML
// reader reads them; plain forms YAML reads otherwise are left to the YAML reader.
TEST(NoteParse, PlainTextsReadDirectlyAgreeWithTheYamlReader) {
    // Each value goes into id, title, a tag and createdAt. The direct reader must take all of them
    // and give exactly the YAML reader's result, so texts like 012 and 0x1F stay text in string
    // fields.
    const std::string direct[] = {"0009bf4c-05c2-4340-b125-f2f8fd7287c0", "2026-01-04T11:12:00Z",
                                  "012", "12:30", "1e5", "0x1F", "3 little pigs", "a:b",
                                  "http://example.com/x", "Plan 2"};
    for (const auto& value : direct) {
        const std::string yaml = "id: " + value + "\ntitle: " + value + "\ntags:\n  - " + value +
                                 "\ncreatedAt: " + value + "\n";
        auto fast = detail::parse_frontmatter_fast(yaml);
        auto slow = detail::parse_frontmatter_yaml(yaml);
        ASSERT_TRUE(fast.has_value()) << value;
        ASSERT_TRUE(slow.ok()) << value << ": " << slow.error().message();
        EXPECT_EQ(*fast, *slow) << value;
        EXPECT_EQ(fast->id, value);
        EXPECT_EQ(fast->created_at, value);
        EXPECT_EQ(fast->tags, std::vector<std::string>{value});
    }
    // Random plain texts over letters, digits, the safe marks, ':' and spaces: whenever the
    // direct reader takes one, the YAML reader reads the very same.
    std::mt19937 random(20261216);
    const std::string alphabet = "a0Z9 :-_.,/()+ny";
    int taken = 0;
    for (int iter = 0; iter < 3000; ++iter) {
        std::string value;
        for (size_t n = 1 + random() % 8; n > 0; --n) value += alphabet[random() % alphabet.size()];
        // The createdAt copy is prefixed with 'x', so it never starts with a space or a mark.
        const std::string yaml = "id: " + value + "\ncreatedAt: x" + value + "\n";
        auto fast = detail::parse_frontmatter_fast(yaml);
        // Values the direct reader declines are skipped. At least 500 of the 3000 must be taken,
        // so the comparison is never close to empty.
        if (!fast) continue;
        ++taken;
        auto slow = detail::parse_frontmatter_yaml(yaml);
        ASSERT_TRUE(slow.ok()) << value;
        ASSERT_EQ(*fast, *slow) << value;
    }
    EXPECT_GT(taken, 500);
    // A mapping inside the value, a value ending in ':' or a space, a comment, null, a
    // boolean word, an alias, a quoted text with what follows it.
    for (const char* value : {"a: b", "12: 30", "12:", "7 ", "1 #x", "null", "Yes", "*a", "'a' b"}) {
        // Each must be declined by the direct reader, which leaves it to the YAML reader.
        EXPECT_FALSE(detail::parse_frontmatter_fast(std::string("id: ") + value + "\n").has_value()) << value;
    }
}

// Random frontmatter and bodies (see support/random_frontmatter.h).
TEST(NoteWrite, RoundTripOfRandomNotes) {
    // The fixed seed makes the 2000 notes the same on every run.
    test::RandomFrontmatter random(20240305);
    for (int iter = 0; iter < 2000; ++iter) {
        const Frontmatter m = random.next();
        std::string body = random.text(10);
        auto written = serialize_note(m, body);
        ASSERT_TRUE(written.ok());
        auto back = parse_note(*written, "/x.md");
        ASSERT_TRUE(back.ok()) << "iteration " << iter << ": " << back.error().message() << "\n"
                               << *written;
        ASSERT_EQ(back->meta, m) << "iteration " << iter << "\n" << *written;
        ASSERT_EQ(back->body, body) << "iteration " << iter;
        // The writer's output is read by the direct reader, and the YAML reader agrees.
        std::string yaml = write_frontmatter(m);
        auto fast = detail::parse_frontmatter_fast(yaml);
        ASSERT_TRUE(fast.has_value()) << "iteration " << iter << "\n" << yaml;
        ASSERT_EQ(*fast, m) << "iteration " << iter << "\n" << yaml;
        auto slow = detail::parse_frontmatter_yaml(yaml);
        ASSERT_TRUE(slow.ok()) << slow.error().message() << "\n" << yaml;
        ASSERT_EQ(*slow, m) << "iteration " << iter << "\n" << yaml;
    }
}

TEST(NoteTitle, Rule) {
    struct Case {
        std::string in;
        std::string out;  // the stored title, or the message
        bool ok;
    };
    // Leading and trailing whitespace, non-ASCII spaces and line breaks included, is trimmed
    // before any check. A title empty after trimming, or holding '#' or '$' anywhere, is refused
    // with the Validation kind.
    const Case cases[] = {
        {"  word  ", "word", true},
        {"\t\xC2\xA0Plan\n", "Plan", true},
        {"   ", "Title is required.", false},
        {"", "Title is required.", false},
        {"a#b", "Title cannot contain the characters '#' or '$'.", false},
        {"$x", "Title cannot contain the characters '#' or '$'.", false},
        {" # ", "Title cannot contain the characters '#' or '$'.", false},
    };
    for (const auto& c : cases) {
        auto r = validate_title(c.in);
        ASSERT_EQ(r.ok(), c.ok) << c.in;
        if (c.ok)
            EXPECT_EQ(*r, c.out);
        else {
            EXPECT_EQ(r.error().kind(), Error::Kind::Validation);
            EXPECT_EQ(r.error().message(), c.out);
        }
    }
}

TEST(NoteFilePath, RefusesIdsThatLeaveTheNotesFolder) {
    // The id becomes <folder>/<id>.md even with spaces or dots inside. A separator of either kind,
    // a colon, "." or ".." and an embedded NUL are each refused with the same message.
    EXPECT_EQ(*note_file_path("/n", "abc"), std::filesystem::path("/n/abc.md"));
    EXPECT_EQ(*note_file_path("/n", "a b.c"), std::filesystem::path("/n/a b.c.md"));
    for (std::string bad : std::vector<std::string>{"a/b", "../x", "a\\b", "c:x", ".", "..",
                                                    std::string("a\0b", 3)}) {
        auto r = note_file_path("/n", bad);
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_EQ(r.error().message(), "Invalid file path.");
    }
}

TEST(NoteFile, ReadRefusesInvalidUtf8AndMissingFiles) {
    test::TempDir dir;
    // The frontmatter holds a byte that is not UTF-8, and the read fails with the Io kind rather
    // than a format error.
    test::write_text(dir / "bad.md", "---\ntitle: \xff\n---\n");
    auto bad = read_note(dir / "bad.md");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().kind(), Error::Kind::Io);
    auto missing = read_note(dir / "none.md");
    ASSERT_FALSE(missing.ok());
    // A missing file's message starts with "File system error: ".
    EXPECT_EQ(missing.error().message().rfind("File system error: ", 0), 0u);

    Frontmatter m;
    m.id = "x";
    ASSERT_TRUE(write_note(dir / "x.md", m, "hi").ok());
    auto back = read_note(dir / "x.md");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->meta, m);
    EXPECT_EQ(back->body, "hi");
}

// A note file replaced after it was indexed (by a link out of the folder, a pipe, a link to
// a device) is refused when read again, without blocking; a link within the folder is read.
TEST(NoteFile, ReadTakesOnlyRegularFilesInsideTheFolder) {
    namespace fs = std::filesystem;
    // Opening a FIFO that has no writer for reading would block, so the read must turn the pipe
    // away without opening it that way.
    test::TempDir dir;
    const fs::path notes = dir / "notes";
    fs::create_directories(notes);
    Frontmatter m;
    m.id = "x";
    ASSERT_TRUE(write_note(dir / "outside.md", m, "secret").ok());
    ASSERT_TRUE(write_note(notes / "x.md", m, "mine").ok());
    fs::create_symlink(notes / "x.md", notes / "alias.md");
    fs::create_symlink(dir / "outside.md", notes / "out.md");
    fs::create_symlink("/dev/zero", notes / "zero.md");
    ASSERT_EQ(::mkfifo((notes / "pipe.md").c_str(), 0644), 0);
    // A link that stays inside the folder is followed to its target's body.
    EXPECT_EQ(read_note(notes / "alias.md")->body, "mine");
    const std::pair<const char*, const char*> refused[] = {
        {"out.md", "This is a link to a file outside its folder."},
        {"zero.md", "This is not a regular file."},
        {"pipe.md", "This is not a regular file."},
    };
    for (const auto& [name, message] : refused) {
        auto r = read_note(notes / name);
        ASSERT_FALSE(r.ok()) << name;
        EXPECT_EQ(r.error().message(), message) << name;
    }
}

TEST(NoteJson, KeyOrders) {
    Note n;
    n.meta.id = "i";
    n.path = "/n/i.md";
    std::string keys;
    // Keys are joined with commas in iteration order, which is the order they were inserted in.
    Json full = note_to_json(n);
    for (auto& [k, v] : full.items()) keys += k + ",";
    EXPECT_EQ(keys,
              "id,title,subject,tags,kind,folder,language,font,favorite,pinned,position,wrap,"
              "preview,sidebar,cursor,lastPage,body,createdAt,updatedAt,path,");
    keys.clear();
    // A summary has no wrap, preview, sidebar, cursor, lastPage or body key.
    Json row = summary_to_json(NoteSummary{});
    for (auto& [k, v] : row.items()) keys += k + ",";
    EXPECT_EQ(keys,
              "id,title,subject,tags,kind,folder,language,font,favorite,pinned,position,"
              "createdAt,updatedAt,path,");
    Note odd;
    odd.path = std::string("/n/\xff.md");
    // A path byte that is not UTF-8 is replaced, so the JSON text stays valid UTF-8.
    EXPECT_EQ(note_to_json(odd)["path"], "/n/\xEF\xBF\xBD.md");
}

TEST(NoteText, UnicodeLowerAndTrim) {
    EXPECT_EQ(unicode_lower("PlAN"), "plan");
    EXPECT_EQ(unicode_lower("ÉCOLE Ñ"), "école ñ");
    // Capital sigma lowers to σ even at the end of a word.
    EXPECT_EQ(unicode_lower("ΟΔΟΣ ΣΑ"), "οδος σα");
    EXPECT_EQ(unicode_lower("İ"), "i\xCC\x87");
    // trim strips the leading three-byte sequence along with the ASCII blanks and the tab, but
    // keeps the inner space.
    EXPECT_EQ(trim("\xE3\x80\x80 x y\t\n"), "x y");
}

}  // namespace
}  // namespace qn::notes

namespace qn::notes {
namespace {

// Lines a person might write by hand: whatever reader takes them, the result is the YAML
// reader's.
TEST(NoteParse, DirectAndYamlReadersAgreeOnHandWrittenLines) {
    // Covers comments, doubled spaces, quote escapes, CRLF, leading zeros, -0, an overflowing
    // cursor, blank and indented lines, repeated keys, flow and folded values, an unknown escape
    // and unknown keys.
    const std::vector<std::string> yamls = {
        "title: a # comment\n",
        "title:  two  spaces\n",
        "title: 'it''s'\n",
        "title: \"tab\\there\"\n",
        "title: \"\\x41\\u00e9\\L\"\n",
        "tags:\n- a\n- b\n",
        "tags:\n  - a\ntitle: b\n",
        "tags:\n",
        "tags:\ntitle: x\n",
        "title: x\r\nfont: y\r\n",
        "position: 007\n",
        "position: -0\n",
        "cursor: 99999999999999999999\n",
        "favorite: true \n",
        "title: a\n\nfont: b\n",
        "  title: a\n",
        "title: 'a' # c\n",
        "title: \"a\" \n",
        "title: x\ntitle: y\n",
        "title: [a]\n",
        "title: >\n  folded\n",
        "title: \"\\q\"\n",
        "unknown: 1\ntitle: T\n",
    };
    for (const auto& y : yamls) {
        auto r = parse_frontmatter(y);
        auto slow = detail::parse_frontmatter_yaml(y);
        // Only success and the resulting value are compared, not the messages.
        ASSERT_EQ(r.ok(), slow.ok()) << y;
        if (r.ok()) {
            EXPECT_EQ(*r, *slow) << y;
        }
    }
}

}  // namespace
}  // namespace qn::notes
