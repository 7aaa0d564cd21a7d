// Text recognition: the line box rule, language choice, and the worker process on
// pictures rendered here with ImageMagick and the DejaVu font.
#include "ocr/ocr.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>

#include "support/temp_dir.h"

// Declared here so run can hand each spawned child the test's current environment.
extern char** environ;

namespace qn::ocr {
namespace {

namespace fs = std::filesystem;

// Starts args[0], looked up on PATH, waits for it and returns its exit code, or -1 when it could
// not start or did not exit normally, such as by a signal. args is taken by value and left
// non-const because posix_spawnp needs char* pointers into the strings, and those stay valid only
// while args lives.
int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> read_bytes(const fs::path& p) {
    std::string s = test::read_text(p);
    return {s.begin(), s.end()};
}

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Renders lines of black text on white; each line's baseline at (x, y).
fs::path render(const fs::path& out, const std::string& size,
                const std::vector<std::tuple<int, int, std::string>>& lines) {
    // Builds a white canvas of the given size with 40-point black text in the fixed font. Each
    // line appends one -annotate at +x+y, and the output path goes last, where convert takes the
    // picture format from its extension.
    std::vector<std::string> args = {"convert", "-size",      size, "xc:white", "-font",
                                     kFont,     "-pointsize", "40", "-fill",    "black"};
    for (const auto& [x, y, text] : lines) {
        args.insert(args.end(),
                    {"-annotate", "+" + std::to_string(x) + "+" + std::to_string(y), text});
    }
    args.push_back(out.string());
    // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value; a failed render still fails the test.
    EXPECT_EQ(run(args), 0);
    return out;
}

OcrOptions worker_options() {
    OcrOptions o;
    o.worker = QN_EXECUTABLE;
    o.timeout = std::chrono::seconds(60);
    return o;
}

// Case one: words spanning x 10–40 and 50–70 and y 5–25 and 7–27 give a box at (10, 5) of 60 × 22.
// Case two swaps the order and shortens a word, and the union is the same. A word whose
// coordinates are all NaN is skipped. NaN is also dropped per coordinate: in the last case the
// second word's y 1 and height 4 still count, so y is 1 and the height is 25 − 1 = 24, while x and
// width come from the first word alone.
TEST(OcrLineBox, HoldsEveryWordAndIgnoresNaN) {
    const float nan = std::nanf("");
    struct Case {
        std::vector<WordBox> words;
        float x, y, width, height;
    };
    const Case cases[] = {
        {{{10, 5, 30, 20}, {50, 7, 20, 20}}, 10, 5, 60, 22},
        {{{50, 7, 20, 20}, {10, 5, 30, 10}}, 10, 5, 60, 22},
        {{{nan, nan, nan, nan}, {10, 5, 30, 20}}, 10, 5, 30, 20},
        {{{10, 5, 30, 20}, {nan, 1, nan, 4}}, 10, 1, 30, 24},
    };
    for (const auto& c : cases) {
        OcrLine l = line_box("a b", c.words);
        EXPECT_EQ(l.text, "a b");
        EXPECT_FLOAT_EQ(l.x, c.x);
        EXPECT_FLOAT_EQ(l.y, c.y);
        EXPECT_FLOAT_EQ(l.width, c.width);
        EXPECT_FLOAT_EQ(l.height, c.height);
    }
    EXPECT_EQ(lines_to_json({line_box("hi", {{1, 2, 3, 4}})}).dump(),
              R"([{"text":"hi","x":1.0,"y":2.0,"width":3.0,"height":4.0}])");
}

// Each locale's language maps to an installed code, and the results are joined with "+" in locale
// order. de_AT and de_DE.UTF-8 both give deu, which is kept once, and fr gives fra. C, C.UTF-8 and
// POSIX add nothing, and zh_TW picks chi_tra over chi_sim. With no match the result is eng if it
// is installed, otherwise empty.
TEST(OcrLanguages, FollowTheLocaleWhenInstalledElseEnglish) {
    struct Case {
        std::vector<std::string> locales;
        std::vector<std::string> installed;
        std::string expected;
    };
    const Case cases[] = {
        {{"de_DE.UTF-8"}, {"eng", "deu"}, "deu"},
        {{"de_AT", "fr", "de_DE.UTF-8", "C"}, {"eng", "deu", "fra"}, "deu+fra"},
        {{"de_DE.UTF-8"}, {"eng"}, "eng"},
        {{"zh_TW.UTF-8"}, {"eng", "chi_sim", "chi_tra"}, "chi_tra"},
        {{"C.UTF-8", "POSIX"}, {"eng"}, "eng"},
        {{}, {"eng"}, "eng"},
        {{"de_DE"}, {"fra"}, ""},
        {{"en_GB.UTF-8"}, {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(choose_languages(c.locales, c.installed), c.expected);
}

class OcrWorkerTest : public ::testing::Test {
  protected:
    test::TempDir dir_;
};

TEST_F(OcrWorkerTest, RecognisesALineWithItsBoxInEveryPictureFormat) {
    fs::path png = render(dir_ / "line.png", "900x200", {{60, 120, "Quick brown foxes jump"}});
    // One PNG is rendered and converted into each other format; the png pass uses the rendered
    // file itself.
    for (const char* ext : {"png", "jpg", "bmp", "gif", "tif", "webp"}) {
        SCOPED_TRACE(ext);
        fs::path file = dir_ / (std::string("line.") + ext);
        if (file != png) {
            ASSERT_EQ(run({"convert", png.string(), file.string()}), 0);
        }
        auto lines = recognize(read_bytes(file), worker_options());
        ASSERT_TRUE(lines.ok()) << lines.error().message();
        ASSERT_EQ(lines->size(), 1u);
        const OcrLine& l = (*lines)[0];
        EXPECT_EQ(l.text, "Quick brown foxes jump");
        // The text starts at x 60 with its cap height above the baseline at 120.
        EXPECT_NEAR(l.x, 62, 6);
        EXPECT_NEAR(l.y, 90, 6);
        EXPECT_NEAR(l.y + l.height, 130, 6);  // descenders of "Q" and "j"
        // The box must be wider than 400 pixels yet end before x 600, well short of the 900-pixel
        // canvas edge.
        EXPECT_GT(l.width, 400);
        EXPECT_LT(l.x + l.width, 600);
    }
}

TEST_F(OcrWorkerTest, LinesComeInReadingOrder) {
    fs::path png = render(dir_ / "two.png", "900x300",
                          {{60, 100, "First line of text"}, {60, 200, "Second line below"}});
    auto lines = recognize(read_bytes(png), worker_options());
    ASSERT_TRUE(lines.ok()) << lines.error().message();
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0].text, "First line of text");
    EXPECT_EQ((*lines)[1].text, "Second line below");
    EXPECT_LT((*lines)[0].y + (*lines)[0].height, (*lines)[1].y);
}

// A readable picture without text (a blank 600 × 400 canvas or a single black pixel) succeeds with
// no lines. Bytes that decode as no picture (none at all, plain text, or the blank PNG cut to 40
// bytes) fail with a message starting "OCR failed: ".
TEST_F(OcrWorkerTest, PicturesWithoutTextAndBytesThatAreNoPicture) {
    fs::path blank = render(dir_ / "blank.png", "600x400", {});
    fs::path pixel = dir_ / "pixel.png";
    ASSERT_EQ(run({"convert", "-size", "1x1", "xc:black", pixel.string()}), 0);
    for (const auto& p : {blank, pixel}) {
        auto lines = recognize(read_bytes(p), worker_options());
        ASSERT_TRUE(lines.ok()) << lines.error().message();
        EXPECT_TRUE(lines->empty());
    }
    std::string junk = "this is not a picture at all";
    std::vector<uint8_t> truncated = read_bytes(blank);
    truncated.resize(40);
    for (const auto& bytes :
         {std::vector<uint8_t>{}, std::vector<uint8_t>(junk.begin(), junk.end()), truncated}) {
        auto r = recognize(bytes, worker_options());
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message().rfind("OCR failed: ", 0), 0u) << r.error().message();
    }
}

TEST_F(OcrWorkerTest, WithoutLanguageFilesItSaysWhatToInstall) {
    fs::path png = render(dir_ / "line.png", "600x200", {{40, 120, "Hello"}});
    fs::create_directories(dir_ / "empty-tessdata");
    const char* old = std::getenv("TESSDATA_PREFIX");
    // A later setenv may overwrite the string getenv points to, so the old value is copied first,
    // and an unset variable is kept apart from an empty one.
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TESSDATA_PREFIX", (dir_ / "empty-tessdata").c_str(), 1);
    // recognize runs with an empty tessdata directory. The variable is restored before any ASSERT,
    // because an ASSERT returns early and would leave it changed for later tests.
    auto r = recognize(read_bytes(png), worker_options());
    if (saved)
        setenv("TESSDATA_PREFIX", saved->c_str(), 1);
    else
        unsetenv("TESSDATA_PREFIX");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(),
              "No text recognition language is installed. Install a Tesseract language pack, for "
              "example tesseract-ocr-eng.");
}

// The worker is a shell script that sleeps 30 seconds against a 1-second deadline, so recognize
// must end with the timeout message. The script ignores the three input bytes.
TEST_F(OcrWorkerTest, AWorkerThatHangsIsKilledAtTheDeadline) {
    fs::path script = dir_ / "hang.sh";
    test::write_text(script, "#!/bin/sh\nexec sleep 30\n");
    fs::permissions(script, fs::perms::owner_all);
    OcrOptions o;
    o.worker = script;
    o.timeout = std::chrono::seconds(1);
    auto r = recognize({1, 2, 3}, o);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "OCR failed: text recognition took too long");
}

}  // namespace
}  // namespace qn::ocr
