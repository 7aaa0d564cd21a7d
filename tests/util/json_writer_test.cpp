// Direct JSON writing gives exactly the text of the JSON library, for any bytes.
#include "util/json_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "notes/note.h"
#include "util/json.h"

namespace qn {
namespace {

TEST(JsonWriter, StringsMatchTheLibraryForAwkwardAndRandomBytes) {
    std::vector<std::string> cases = {
        "", "plain", "quote \" and \\ backslash", "tab\tnew\nline\r", std::string("nul\0x", 5),
        "\x01\x1f\x7f", "é ü 日本 😀", "\xff bad", "\xc3", "\xe2\x82", "\xed\xa0\x80 surrogate",
        "\xc0\xaf overlong", "\xf4\x90\x80\x80 too high", "</script>",
    };
    std::mt19937 rng(7);
    // Each draw takes a single byte from this pool, so the multi-byte sequences in it are often
    // split or mixed, which gives broken UTF-8 as well as valid text. `sizeof pool - 1` leaves out
    // the terminating NUL.
    const char pool[] = "a\"\\\n\x01\x80\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80 ";
    for (int n = 0; n < 2000; ++n) {
        std::string s;
        // Random strings are 0 to 11 bytes long. The fixed seed of 7 makes the same 2000 cases
        // come up on every run.
        int len = static_cast<int>(rng() % 12);
        for (int i = 0; i < len; ++i) s += pool[rng() % (sizeof pool - 1)];
        cases.push_back(s);
    }
    int invalid = 0;
    for (const auto& s : cases) {
        std::string ours;
        append_json_string(ours, s);
        bool valid_utf8 = true;
        // The library's dump throwing is the oracle for invalid input: only strings it accepts are
        // compared byte for byte with our writer.
        try {
            (void)Json(s).dump();
        } catch (const Json::exception&) {
            valid_utf8 = false;
        }
        if (valid_utf8) {
            EXPECT_EQ(ours, to_json_text(Json(s))) << testing::PrintToString(s);
        } else {
            // Broken sequences become U+FFFD; the text stays valid JSON in UTF-8.
            ++invalid;
            auto back = parse_json_strict(ours);
            ASSERT_TRUE(back.ok()) << testing::PrintToString(s);
            EXPECT_NO_THROW((void)back->dump()) << testing::PrintToString(s);
            // The bytes EF BF BD are the UTF-8 form of U+FFFD, so at least one replacement must
            // appear in the output.
            EXPECT_NE(ours.find("\xEF\xBF\xBD"), std::string::npos);
        }
    }
    // This makes sure the random pool actually reached the broken-sequence branch, and not just a
    // handful of the fixed cases.
    EXPECT_GT(invalid, 10);
}

// Row `b` leaves title, tags and path at their defaults, so both filled and default fields go
// through the direct text path and the tree path. An empty list must give the bare "[]".
TEST(JsonWriter, SummaryListTextEqualsTheTreeForm) {
    notes::NoteSummary a;
    a.id = "a1";
    a.title = "Plan \"Q1\"";
    a.tags = {"work", "h\xc3\xa9"};
    a.favorite = true;
    a.position = -3;
    a.path = "/tmp/a1.md";
    notes::NoteSummary b;
    b.id = "b2";
    b.kind = "folder";
    b.pinned = true;
    std::vector<notes::NoteSummary> rows = {a, b};
    EXPECT_EQ(notes::summaries_to_json_text(rows), to_json_text(notes::summaries_to_json(rows)));
    EXPECT_EQ(notes::summaries_to_json_text({}), "[]");
}

}  // namespace
}  // namespace qn
