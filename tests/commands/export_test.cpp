// Export file names, unique paths in Downloads and the Word document wrapper.
#include "commands/export.h"

#include <gtest/gtest.h>

#include "support/host_fixture.h"

namespace qn {
namespace {

namespace fs = std::filesystem;
using test::read_text;

// Reserved characters and control characters become `_`; spaces and dots are trimmed at both ends,
// an empty result becomes "note", other non-ASCII text is kept, and names are cut to 120.
TEST(ExportNamesTest, TitlesBecomeSafeFileNames) {
    const std::pair<std::string, std::string> cases[] = {
        {"Plan: Q1/Q2?", "Plan_ Q1_Q2_"},
        {"a\"b*c<d>e\\f|g", "a_b_c_d_e_f_g"},
        {"tab\there\x7f", "tab_here_"},
        {"  . . .  ", "note"},
        {"...", "note"},
        {"", "note"},
        {"  Report. ", "Report"},
        {"..hidden..", "hidden"},
        {"Résumé – 2024", "Résumé – 2024"},
        {"ctl\xc2\x85x", "ctl_x"},
        {std::string(200, 'x'), std::string(120, 'x')},
    };
    for (const auto& [title, name] : cases) {
        EXPECT_EQ(exporting::export_file_name(title), name) << title;
    }
    // 120 characters, not bytes.
    std::string accents;
    // 130 two-byte characters (260 bytes) are cut to 120 characters, that is 240 bytes.
    for (int i = 0; i < 130; ++i) accents += "é";
    std::string cut;
    for (int i = 0; i < 120; ++i) cut += "é";
    EXPECT_EQ(exporting::export_file_name(accents), cut);
}

// The title is HTML-escaped (`&`, `<`, `>`), while the body HTML is inserted unchanged inside
// `<body>`.
TEST(ExportNamesTest, WordDocumentIsWrappedByteForByte) {
    EXPECT_EQ(
        exporting::word_document("A & B <draft>", "<p>x &amp; <b>y</b></p>"),
        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:w=\"urn:schemas-microsoft-com:office:word\" xmlns=\"http://www.w3.org/TR/REC-html40\">\n"
        "<head><meta charset=\"utf-8\"><title>A &amp; B &lt;draft&gt;</title>\n"
        "<style>body{font-family:Calibri,Segoe UI,sans-serif;line-height:1.5;}table{border-collapse:"
        "collapse;}td,th{border:1px solid #cbd5e1;padding:4pt 6pt;}pre,code{font-family:Consolas,"
        "monospace;}blockquote{border-left:3pt solid #cbd5e1;margin-left:0;padding-left:9pt;color:"
        "#475569;}</style></head>\n<body><p>x &amp; <b>y</b></p></body></html>");
}

class ExportTest : public test::HostTest {
protected:
    void SetUp() override { start(std::move(*Database::open_memory())); }
};

TEST_F(ExportTest, ExportDocWritesUniqueFilesInDownloads) {
    fs::path dl = paths_.downloads;
    // The Downloads folder does not exist yet; the first export has to create it.
    EXPECT_FALSE(fs::exists(dl));
    Json args{{"title", "Plan: Q1/Q2?"}, {"html", "<p>hi</p>"}};
    // Repeated exports of the same title get " (1)", " (2)" before the extension instead of
    // overwriting.
    EXPECT_EQ(ok("export_doc", args), (dl / "Plan_ Q1_Q2_.doc").string());
    EXPECT_EQ(ok("export_doc", args), (dl / "Plan_ Q1_Q2_ (1).doc").string());
    EXPECT_EQ(ok("export_doc", args), (dl / "Plan_ Q1_Q2_ (2).doc").string());
    EXPECT_EQ(read_text(dl / "Plan_ Q1_Q2_ (2).doc"), exporting::word_document("Plan: Q1/Q2?", "<p>hi</p>"));
    // A title of only spaces and dots falls back to "note".
    EXPECT_EQ(ok("export_doc", {{"title", " .. "}, {"html", ""}}), (dl / "note.doc").string());
}

TEST_F(ExportTest, WithoutDownloadsFolderTheExportSaysSo) {
    // An empty Downloads path makes the export fail with the prefixed message instead of writing
    // elsewhere.
    app().paths.downloads.clear();
    std::string m = fails("export_doc", {{"title", "x"}, {"html", ""}});
    EXPECT_EQ(m.rfind("Couldn't find the Downloads folder: ", 0), 0u) << m;
}

}  // namespace
}  // namespace qn

namespace qn {
namespace {

class ExportNoteTest : public test::HostTest {
protected:
    void SetUp() override { start_with_index(); }
};

// The stored markdown file is copied byte for byte, under the same collision numbering as
// `export_doc` but with ".md".
TEST_F(ExportNoteTest, ExportNoteCopiesTheStoredFileUnderUniqueNames) {
    std::string id = ok("save_note", {{"input", {{"title", "Plan: Q1/Q2?"}, {"body", "\nBody\n"}}}})["id"];
    std::string stored = read_text(paths_.notes() / (id + ".md"));
    fs::path dl = paths_.downloads;
    EXPECT_EQ(ok("export_note", {{"id", id}}), (dl / "Plan_ Q1_Q2_.md").string());
    EXPECT_EQ(ok("export_note", {{"id", id}}), (dl / "Plan_ Q1_Q2_ (1).md").string());
    EXPECT_EQ(ok("export_note", {{"id", id}}), (dl / "Plan_ Q1_Q2_ (2).md").string());
    EXPECT_EQ(read_text(dl / "Plan_ Q1_Q2_ (1).md"), stored);
    EXPECT_EQ(fails("export_note", {{"id", "nope"}}), "Note not found: nope");

    std::string long_title(200, 'L');
    std::string id2 = ok("save_note", {{"input", {{"title", long_title}}}})["id"];
    // A 200-character title gives a 120-character file name, the same cut as `export_file_name`.
    EXPECT_EQ(ok("export_note", {{"id", id2}}), (dl / (std::string(120, 'L') + ".md")).string());
}

}  // namespace
}  // namespace qn
