// Backlinks, the link graph and the layout commands over a real note store.
#include <gtest/gtest.h>

#include "support/host_fixture.h"

namespace qn {
namespace {

using test::write_text;

class LinkCommandsTest : public test::HostTest {
protected:
    void SetUp() override { start_with_index(); }
    // Saves a note and returns the id from the `save_note` result.
    std::string save(Json input) { return ok("save_note", {{"input", std::move(input)}})["id"]; }
    // Keeps the list's order, so comparisons also check the sorting.
    std::vector<std::string> ids(const Json& list) {
        std::vector<std::string> out;
        for (auto& s : list) out.push_back(s["id"]);
        return out;
    }
};

// "a1b" starts with "a1", yet a link to a1b is not a backlink to a1: ids must match whole. A note
// that links to itself is not listed as its own backlink.
TEST_F(LinkCommandsTest, BacklinksMatchWholeIdsNewestFirst) {
    save({{"id", "a1"}, {"title", "A1"}});
    save({{"id", "a1b"}, {"title", "A1B"}});
    save({{"id", "p1"}, {"title", "P1"}, {"body", "see [x](quillnest://a1b)"}});
    save({{"id", "self"}, {"title", "Self"}, {"body", "quillnest://self and quillnest://a1"}});
    save({{"id", "nb"}, {"title", "NB"}, {"kind", "folder"}});
    // A notebook file with a body of its own never counts.
    write_text(paths_.notes() / "nb2.md", "---\nid: nb2\ntitle: NB2\nkind: folder\n---\n\nquillnest://a1");
    // Rebuilding picks up the hand-written `nb2` file, which `save_note` never saw.
    ok("rebuild_index_command");
    // A file that no longer parses is left out quietly.
    save({{"id", "broken"}, {"title", "Broken"}, {"body", "quillnest://a1"}});
    // Overwritten after saving, so the index still knows `broken` but its file has no frontmatter
    // any more.
    write_text(paths_.notes() / "broken.md", "quillnest://a1 without frontmatter");
    // The link only in the frontmatter does not count.
    write_text(paths_.notes() / "meta.md", "---\nid: meta\ntitle: quillnest://a1\n---\n");
    ok("rebuild_index_command");

    EXPECT_EQ(ids(ok("find_backlinks", {{"id", "a1b"}})), (std::vector<std::string>{"p1"}));
    EXPECT_EQ(ids(ok("find_backlinks", {{"id", "a1"}})), (std::vector<std::string>{"self"}));
    EXPECT_EQ(ok("find_backlinks", {{"id", "self"}}), Json::array());
    // An empty id matches nothing rather than every link.
    EXPECT_EQ(ok("find_backlinks", {{"id", ""}}), Json::array());
    Json row = ok("find_backlinks", {{"id", "a1b"}})[0];
    // Backlink rows carry the full 14-field note summary.
    EXPECT_EQ(row.size(), 14u);  // a NoteSummary

    // A far-future `updatedAt` makes p2 the newest, so it is listed before p1.
    write_text(paths_.notes() / "p2.md", "---\nid: p2\ntitle: P2\nupdatedAt: 2099-01-01T00:00:00Z\n---\nquillnest://a1b");
    ok("rebuild_index_command");
    EXPECT_EQ(ids(ok("find_backlinks", {{"id", "a1b"}})), (std::vector<std::string>{"p2", "p1"}));
}

// Exactly two entries: the folder `nb` and the note `p`. Links are de-duplicated, the self link is
// dropped and the unknown target `ghost` is kept; attachments are de-duplicated across Markdown
// image and `<img>` forms.
TEST_F(LinkCommandsTest, GraphHasOneEntryPerNoteWithLinksAndAttachments) {
    save({{"id", "nb"}, {"title", "NB"}, {"kind", "folder"}});
    write_text(paths_.notes() / "nb.md",
               "---\nid: nb\ntitle: NB\nkind: folder\n---\n\nquillnest://x ![i](assets/i.png)");
    write_text(paths_.notes() / "p.md",
               "---\nid: p\ntitle: P\nfolder: nb\ntags: []\n---\n"
               "[a](quillnest://q) [b](quillnest://q) quillnest://p quillnest://ghost "
               "![i](assets/i.png) <img src=\"assets/i.png\"> <img src=\"assets/j.png\">");
    ok("rebuild_index_command");
    Json graph = ok("get_link_graph");
    ASSERT_EQ(graph.size(), 2u);
    std::map<std::string, Json> by_id;
    for (auto& e : graph) by_id[e["id"]] = e;
    std::vector<std::string> keys;
    for (auto& [k, v] : by_id["p"].items()) keys.push_back(k);
    // The key order of each entry is fixed, not alphabetical.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "kind", "folder", "subject", "tags",
                                              "createdAt", "updatedAt", "links", "attachments"}));
    EXPECT_EQ(by_id["p"]["links"], Json({"q", "ghost"}));
    EXPECT_EQ(by_id["p"]["attachments"], Json({"assets/i.png", "assets/j.png"}));
    EXPECT_EQ(by_id["p"]["folder"], "nb");
    EXPECT_EQ(by_id["nb"]["kind"], "folder");
    // The folder's body has a link and an image, but folder entries list neither.
    EXPECT_EQ(by_id["nb"]["links"], Json::array());
    EXPECT_EQ(by_id["nb"]["attachments"], Json::array());
}

// Nothing saved reads back as an empty string; invalid JSON is refused and leaves the earlier
// layout in place; saving an empty string clears it again.
TEST_F(LinkCommandsTest, LayoutRoundTripsAndRefusesBadJson) {
    EXPECT_EQ(ok("load_graph_layout"), "");
    ok("save_graph_layout", {{"json", "{\"a\":[1,2]}"}});
    EXPECT_EQ(fails("save_graph_layout", {{"json", "{\"a\":"}}), "Invalid graph layout.");
    EXPECT_EQ(ok("load_graph_layout"), "{\"a\":[1,2]}");
    ok("save_graph_layout", {{"json", ""}});
    EXPECT_EQ(ok("load_graph_layout"), "");
}

// An id the index does not know is looked up as "<id>.md" in the notes folder and moved to the
// trash.
TEST_F(LinkCommandsTest, DeleteNoteOfAnUnknownIdFallsBackToTheFileName) {
    write_text(paths_.notes() / "unindexed.md", "---\nid: unindexed\ntitle: U\n---\n");
    EXPECT_EQ(ok("delete_note", {{"id", "unindexed"}}), nullptr);
    EXPECT_TRUE(std::filesystem::exists(paths_.trash() / "unindexed.md"));
    // Nothing there at all: the trash reports the missing file as already gone.
    EXPECT_EQ(ok("delete_note", {{"id", "nothing"}}), nullptr);
    EXPECT_FALSE(std::filesystem::exists(paths_.trash() / "nothing.json"));
    // An id containing a path step out of the folder is refused before any file is touched.
    EXPECT_EQ(fails("delete_note", {{"id", "../x"}}), "Invalid file path.");
}

}  // namespace
}  // namespace qn
