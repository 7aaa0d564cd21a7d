// `quillnest invoke` end to end with the note commands: the real executable in an
// isolated home; stdout carries only the answer, failures exit 1 with the message on
// stderr.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "commands/dispatcher.h"
#include "notes/index.h"
#include "notes/note.h"
#include "support/temp_dir.h"
#include "util/json.h"

extern char** environ;

namespace qn {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exit_code;
    std::string out, err;
};

// `out_to`, when given, receives stdout instead (then `out` stays empty).
Outcome invoke(const test::TempDir& home, const std::vector<std::string>& args,
               const std::string& out_to = {}) {
    std::vector<std::string> argv_s = {QN_EXECUTABLE, "invoke"};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env_s = {
        "HOME=" + home.path().string(),
        "XDG_DATA_HOME=" + (home / ".local/share").string(),
        "XDG_CONFIG_HOME=" + (home / ".config").string(),
        "PATH=/usr/bin:/bin",
    };
    std::vector<char*> envp;
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);

    auto out_path = home / "stdout.txt", err_path = home / "stderr.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (out_to.empty()) {
        posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, out_to.c_str(), O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return {-1, "", "spawn failed"};
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            out_to.empty() ? test::read_text(out_path) : "", test::read_text(err_path)};
}

TEST(InvokeNotes, SaveThenGetAndAnError) {
    test::TempDir home;
    test::write_text(
        home / ".config/user-dirs.dirs",
        "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");

    Outcome saved = invoke(
        home, {"save_note", R"({"input":{"title":"From the shell","tags":["#cli"],"body":"hi"}})"});
    ASSERT_EQ(saved.exit_code, 0) << saved.err;
    EXPECT_NE(saved.err.find("Indexed 0 note(s) from "), std::string::npos) << saved.err;
    ASSERT_FALSE(saved.out.empty());
    EXPECT_EQ(saved.out.back(), '\n');
    auto note = parse_json_strict(saved.out);
    ASSERT_TRUE(note.ok()) << saved.out;
    std::string id = (*note)["id"];
    EXPECT_EQ((*note)["tags"], Json({"cli"}));
    EXPECT_EQ((*note)["path"], (home / "Documents/Quillnest/notes" / (id + ".md")).string());

    Outcome got = invoke(home, {"get_note", Json{{"id", id}}.dump()});
    ASSERT_EQ(got.exit_code, 0) << got.err;
    EXPECT_NE(got.err.find("Indexed 1 note(s) from "), std::string::npos) << got.err;
    auto again = parse_json_strict(got.out);
    ASSERT_TRUE(again.ok()) << got.out;
    EXPECT_EQ(*again, *note);

    Outcome missing = invoke(home, {"get_note", R"({"id":"nope"})"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("Note not found: nope\n"), std::string::npos) << missing.err;
}

// A command that cannot run exits 1 with the reason on stderr; only a command line that
// cannot be understood is a usage error (2).
TEST(InvokeNotes, ExitCodes) {
    test::TempDir home;
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        const char* err;
    } cases[] = {
        {{"get_note", "{not json"}, 1, "The arguments are not valid JSON: "},
        {{"save_asset_raw", "--body", (home / "missing.bin").string()}, 1, "File system error: "},
        {{"get_note", "{}", "{}"}, 2, "usage: quillnest invoke"},
    };
    for (const auto& c : cases) {
        Outcome o = invoke(home, c.args);
        EXPECT_EQ(o.exit_code, c.exit_code) << c.args[0] << " " << c.args[1] << ": " << o.err;
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
    }
}


// A list longer than the pieces it is written in arrives byte for byte as the answer held
// whole in the process (texts that need escaping, non-ASCII, tags, favourites, notebooks);
// an answer that cannot be written is one error on stderr and exit 1.
TEST(InvokeNotes, ALongListIsWrittenOutAsItIsProduced) {
    test::TempDir home;
    test::write_text(home / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    const fs::path notes_dir = home / "Documents/Quillnest/notes";
    const char* titles[] = {"Plain title", "Quote \" and \\ backslash", "Ünïcödé – 日本語",
                            "Tab\there", "<b>markup</b> & more"};
    for (int i = 0; i < 2200; ++i) {
        notes::Frontmatter m;
        char id[40];
        std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012x", i, i);
        m.id = id;
        m.title = std::string(titles[i % 5]) + " " + std::to_string(i);
        m.tags = i % 3 == 0 ? std::vector<std::string>{"tag" + std::to_string(i % 7), "ß"}
                            : std::vector<std::string>{};
        m.favorite = i % 11 == 0;
        m.created_at = "2026-01-02T03:04:05Z";
        m.updated_at = "2026-01-" + std::string(i % 2 ? "03" : "04") + "T03:04:05Z";
        auto text = notes::serialize_note(m, "Body " + std::to_string(i));
        ASSERT_TRUE(text.ok()) << text.error().message();
        test::write_text(notes_dir / (m.id + ".md"), *text);
    }

    const Outcome listed = invoke(home, {"list_notes"});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    // Longer than several of the pieces it is written in (256 KiB).
    ASSERT_GT(listed.out.size(), size_t{3} << 18);

    // The same list answered whole, in this process over the index the run left.
    DataPaths paths;
    paths.app_data = home / ".local/share/com.quill-nest.desktop";
    paths.documents_root = home / "Documents/Quillnest";
    paths.downloads = home / "Downloads";
    auto index = notes::NoteIndex::open(paths.index_file());
    ASSERT_TRUE(index.ok()) << index.error().message();
    auto app = std::make_shared<AppState>(paths, std::move(*index));
    Dispatcher dispatcher(app, Services{});
    Request request;
    request.command = "list_notes";
    const Response whole = dispatcher.call_for_text(std::move(request));
    ASSERT_TRUE(whole.ok && whole.is_text) << whole.message;
    EXPECT_EQ(listed.out, whole.text + "\n");

    const Outcome full = invoke(home, {"list_notes"}, "/dev/full");
    EXPECT_EQ(full.exit_code, 1);
    EXPECT_NE(full.err.find("The answer could not be written: No space left on device\n"),
              std::string::npos)
        << full.err;
}

}  // namespace
}  // namespace qn
