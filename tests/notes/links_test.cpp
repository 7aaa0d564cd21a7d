// Link and attachment extraction, exact backlink matching and the graph layout file.
#include "notes/links.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace qn::notes {
namespace {

using Ids = std::vector<std::string>;

TEST(LinksTest, ExtractLinksKeepsFirstAppearanceWithoutDuplicatesOrSelf) {
    struct Case {
        std::string body;
        Ids links;
    };
    const Case cases[] = {
        {"[a](quillnest://x) and [a](quillnest://x) and <quillnest://x>", {"x"}},
        {"[me](quillnest://self) [b](quillnest://b)", {"b"}},
        {"quillnest://c\"q quillnest://d'q quillnest://e]q quillnest://f>q quillnest://g\u00a0h", {"c", "d", "e", "f", "g"}},
        {"quillnest:// empty quillnest://)", {}},
        {"end quillnest://last", {"last"}},
        {"quillnest://é-ü_1 x", {"é-ü_1"}},
    };
    // The second argument is the note's own id, so the link to "self" in the second case is
    // dropped.
    for (const auto& c : cases) EXPECT_EQ(extract_links(c.body, "self"), c.links) << c.body;
}

TEST(LinksTest, ExtractAttachmentsMarkdownFirstThenHtml) {
    std::string body =
        "<img src=\"assets/b.png\"> ![x](assets/a.png) ![y](assets/a.png \"t\") "
        "<img data-src=\"assets/a.png\"> ![z](assets/) <video src=\"assets/doc-images/c d.mp4\">";
    // Markdown images come first, then HTML src values not already seen. A title after the path is
    // not part of it, a bare "assets/" gives nothing, and the space in "c d.mp4" cuts that path
    // short.
    EXPECT_EQ(extract_attachments(body), (Ids{"assets/a.png", "assets/b.png", "assets/doc-images/c"}));
    // A path that runs to the end of the text with no closing ')' is still taken.
    EXPECT_EQ(extract_attachments("![e](assets/end"), (Ids{"assets/end"}));
    // Both forms interleaved, repeated and back to back; too short to be a file.
    EXPECT_EQ(extract_attachments("src=\"assets/h1\" ![](assets/m1) src=\"assets/m1\"src=\"assets/h2\" "
                                  "![](assets/h1)![](assets/m2) [](assets/ assets/plain ![](xassets/n)"),
              (Ids{"assets/m1", "assets/h1", "assets/m2", "assets/h2"}));
}

TEST(LinksTest, BacklinkMatchIsExact) {
    struct Case {
        std::string body, id;
        bool links;
    };
    // Only the whole id matches. An id that goes on with a letter, '-', '_' or 'é' is another id,
    // while a space, the end of the text or ')' ends it.
    const Case cases[] = {
        {"[b](quillnest://a1b)", "a1b", true},
        {"[b](quillnest://a1b)", "a1", false},
        {"quillnest://a1-x quillnest://a1_y quillnest://a1é", "a1", false},
        {"see quillnest://a1", "a1", true},
        {"quillnest://a1b quillnest://a1)", "a1", true},
        {"anything", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(links_to(c.body, c.id), c.links) << c.body << " / " << c.id;
}

TEST(LinksTest, GraphLayoutSavesAtomicallyAndKeepsTheOldFileOnBadJson) {
    test::TempDir dir;
    auto file = dir / "graph-layout.json";
    // A missing file loads as an empty text, not as an error.
    EXPECT_EQ(*load_graph_layout(file), "");
    ASSERT_TRUE(save_graph_layout(file, R"({"nodes":{"a":[1,2]}})").ok());
    EXPECT_EQ(*load_graph_layout(file), R"({"nodes":{"a":[1,2]}})");
    // The three texts are an unclosed object, an unclosed array and two values back to back. The
    // reload after the loop shows that each refusal leaves the earlier file in place.
    for (std::string bad : {"{not json", "[1,", "{} {}"}) {
        auto s = save_graph_layout(file, bad);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().message(), "Invalid graph layout.");
    }
    EXPECT_EQ(*load_graph_layout(file), R"({"nodes":{"a":[1,2]}})");
    // Any single JSON value is taken, not only an object.
    ASSERT_TRUE(save_graph_layout(file, "42").ok());
    EXPECT_EQ(*load_graph_layout(file), "42");
    // Saving an empty text deletes the file. Saving it again once the file is gone still succeeds.
    ASSERT_TRUE(save_graph_layout(file, "").ok());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(*load_graph_layout(file), "");
    EXPECT_TRUE(save_graph_layout(file, "").ok());
}

}  // namespace
}  // namespace qn::notes
