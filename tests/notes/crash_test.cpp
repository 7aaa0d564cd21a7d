// Fault test: a child process saving notes in a loop is killed at random moments. After
// every kill each note file still parses and holds one whole version the child saved, each
// kill leaves at most one temporary file, and the index the killed process left, reopened
// by the start-up set-up, holds exactly the notes the files hold.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "lib/setup.h"
#include "notes/index.h"
#include "notes/repository.h"
#include "support/temp_dir.h"

namespace qn::notes {
namespace {

// One save the child is about to make: "title<TAB>id (empty for a new note)<TAB>tag<TAB>body".
struct Version {
    std::string id, tag, body;
};

// The versions the children logged, by title (titles are unique across all children).
std::map<std::string, Version> read_versions(const std::filesystem::path& log) {
    std::map<std::string, Version> out;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            f.push_back(line.substr(start, tab - start));
        f.push_back(line.substr(start));
        // The body's text is its mark, repeated, and the closing mark.
        if (f.size() == 5) out[f[0]] = {f[1], f[2], std::string(std::stoul(f[3]), f[4][0]) + "\nEND"};
    }
    return out;
}

// Sets up as at start-up, says so on ready_fd, then saves until it is killed.
[[noreturn]] void save_forever(const DataPaths& paths, const std::filesystem::path& log_file, unsigned seed,
                               int ready_fd) {
    std::ostringstream out, err;
    SetupLog log{out, err};
    auto app = run_setup(paths, log);
    if (!app) _exit(3);
    if (::write(ready_fd, "r", 1) != 1) _exit(7);
    ::close(ready_fd);
    int log_fd = ::open(log_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (log_fd < 0) _exit(5);
    std::mt19937 rng(seed);
    std::vector<std::string> ids;
    for (int i = 0;; ++i) {
        NoteInput in;
        in.title = "Note " + std::to_string(seed) + "." + std::to_string(i);
        in.tags = {"t" + std::to_string(rng() % 5)};
        // The closing mark shows that a body was written whole.
        size_t length = 200 + rng() % 4000;
        char mark = static_cast<char>('a' + rng() % 26);
        in.body = std::string(length, mark) + "\nEND";
        if (!ids.empty() && rng() % 3 != 0) in.id = ids[rng() % ids.size()];
        // Logged before the save, in one write, so that whatever the kill interrupts is known.
        std::string line = in.title + "\t" + in.id.value_or("") + "\t" + in.tags[0] + "\t" +
                           std::to_string(length) + "\t" + mark + "\n";
        if (::write(log_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(6);
        auto saved = save_note(**app, in);
        if (!saved) _exit(4);
        if (!in.id) ids.push_back(saved->meta.id);
    }
}

TEST(CrashTest, KilledSavesLeaveWholeFilesAndAMatchingIndex) {
    test::TempDir dir;
    DataPaths paths;
    paths.app_data = dir / "data";
    paths.documents_root = dir / "docs";
    const auto log_file = dir / "versions.log";
    std::mt19937 rng(7);
    size_t total_files = 0;
    for (int round = 0; round < 12; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            save_forever(paths, log_file, static_cast<unsigned>(round), ready[1]);
        }
        ::close(ready[1]);
        // The kill falls among the saves, however long the set-up takes on a slow machine.
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child ended during its set-up";
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + rng() % 140));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;

        // Every file is one whole version that was saved, under the id it was saved with.
        const auto versions = read_versions(log_file);
        std::map<std::string, std::string> file_titles;  // id → title
        size_t temporary = 0;
        for (const auto& e : std::filesystem::directory_iterator(paths.notes())) {
            const std::string name = e.path().filename().string();
            if (name.starts_with(".") && name.find(".tmp-") != std::string::npos) {
                ++temporary;
                continue;
            }
            if (e.path().extension() != ".md") continue;
            auto note = read_note(e.path());
            ASSERT_TRUE(note.ok()) << e.path() << ": " << note.error().message();
            EXPECT_EQ(note->meta.id, e.path().stem().string());
            auto v = versions.find(note->meta.title);
            ASSERT_NE(v, versions.end()) << "a version never saved: " << note->meta.title;
            EXPECT_EQ(note->body, v->second.body) << e.path();
            EXPECT_EQ(note->meta.tags, std::vector<std::string>{v->second.tag}) << e.path();
            if (!v->second.id.empty()) {
                EXPECT_EQ(note->meta.id, v->second.id) << note->meta.title;
            }
            file_titles[note->meta.id] = note->meta.title;
        }
        // A kill interrupts at most one write.
        EXPECT_LE(temporary, static_cast<size_t>(round + 1)) << "temporary files after " << round + 1 << " kills";

        // The index the killed process left, reopened as at every start, agrees with the files.
        std::ostringstream out, err;
        SetupLog log{out, err};
        auto app = run_setup(paths, log);
        ASSERT_TRUE(app.ok()) << app.error().message();
        auto listed = list_notes(**app);
        ASSERT_TRUE(listed.ok()) << listed.error().message();
        std::map<std::string, std::string> indexed;
        for (const auto& row : *listed) indexed[row.id] = row.title;
        EXPECT_EQ(indexed, file_titles);
        total_files = file_titles.size();
    }
    EXPECT_GT(total_files, 0u);
}

}  // namespace
}  // namespace qn::notes
