// The update and text recognition commands through invoke mode, end to end (no update
// server is contacted: only the answers that need none).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "support/temp_dir.h"
#include "util/json.h"

// Passed to each child so it inherits this process's environment.
extern char** environ;

namespace qn {
namespace {

// Exit code of the child (-1 if it did not exit normally) and the text it wrote to stdout and
// stderr.
struct Invoked {
    int code;
    std::string out, err;
};

// Runs the app binary as "<exe> invoke <args...>" with HOME isolated under the temp dir for the
// call, sends stdout and stderr to files truncated on each run, waits for the child and reads both
// files back.
Invoked invoke(const test::TempDir& dir, std::vector<std::string> args) {
    test::IsolatedHome home(dir.path() / "home");
    args.insert(args.begin(), {QN_EXECUTABLE, "invoke"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid;
    int status = 0;
    // Spawns by the given path, so QN_EXECUTABLE must point at the binary itself.
    EXPECT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::read_text(out),
            test::read_text(err)};
}

// Drops trailing newlines and returns the last remaining line, e.g. "a\nb\n\n" gives "b"; text
// with no newline is returned whole.
std::string last_line(const std::string& s) {
    std::string t = s;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    return t.substr(t.rfind('\n') == std::string::npos ? 0 : t.rfind('\n') + 1);
}

// A fresh isolated home has no earlier check or download, so both commands fail with exit code 1
// without any network access.
TEST(UpdaterCommands, AnswerWithoutAServerWhenNothingWasChecked) {
    test::TempDir dir;
    Invoked d = invoke(dir, {"download_update", "{\"onProgress\":null}"});
    EXPECT_EQ(d.code, 1);
    EXPECT_EQ(last_line(d.err), "Check for the latest version first.");
    Invoked i = invoke(dir, {"install_update"});
    EXPECT_EQ(i.code, 1);
    EXPECT_EQ(last_line(i.err), "Download the update first.");
}

// Draws "Hello there" into a PNG with ImageMagick's `convert` and the DejaVu Sans font, which must
// both be installed for this test.
TEST(OcrCommand, RecognisesThroughInvokeAndRejectsBadArguments) {
    test::TempDir dir;
    const auto png = dir / "p.png";
    std::vector<std::string> args = {
        "convert",    "-size",       "500x120",
        "xc:white",   "-font",       "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "-pointsize", "36",          "-annotate",
        "+20+70",     "Hello there", png.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    int status = 0;
    ASSERT_EQ(posix_spawnp(&pid, "convert", nullptr, nullptr, argv.data(), environ), 0);
    waitpid(pid, &status, 0);
    std::string bytes = test::read_text(png);
    Json data = Json::array();
    // Reading through `unsigned char` keeps every byte in 0..255, the range the `data` argument
    // accepts.
    for (unsigned char c : bytes) data.push_back(c);

    Invoked ok = invoke(dir, {"ocr_image", to_json_text(Json{{"data", data}})});
    ASSERT_EQ(ok.code, 0) << ok.err;
    auto lines = parse_json_strict(ok.out);
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ((*lines)[0]["text"], "Hello there");
    std::vector<std::string> keys;
    for (auto& [k, v] : (*lines)[0].items()) keys.push_back(k);
    // Each recognised line has exactly these keys, in this order.
    EXPECT_EQ(keys, (std::vector<std::string>{"text", "x", "y", "width", "height"}));

    // An empty image fails in recognition itself, not in argument decoding.
    Invoked empty = invoke(dir, {"ocr_image", R"({"data":[]})"});
    EXPECT_EQ(empty.code, 1);
    EXPECT_EQ(last_line(empty.err).rfind("OCR failed: ", 0), 0u) << empty.err;

    // 256 is one past the byte range, so decoding refuses it before any recognition.
    Invoked bad = invoke(dir, {"ocr_image", R"({"data":[1,256]})"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(
        last_line(bad.err),
        "invalid args `data` for command `ocr_image`: invalid value: integer `256`, expected u8");
}

}  // namespace
}  // namespace qn
