// Fault test: a child process saving notes in a loop is killed at random moments. After
// every kill each note file still parses, and an index rebuilt from the files holds
// exactly the notes the files hold.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

[[noreturn]] void save_forever(const DataPaths& paths, unsigned seed) {
    std::ostringstream out, err;
    SetupLog log{out, err};
    auto app = run_setup(paths, log);
    if (!app) _exit(3);
    std::mt19937 rng(seed);
    std::vector<std::string> ids;
    for (int i = 0;; ++i) {
        NoteInput in;
        in.title = "Note " + std::to_string(i);
        in.tags = {"t" + std::to_string(rng() % 5)};
        // The closing mark shows that a body was written whole.
        in.body = std::string(200 + rng() % 4000, static_cast<char>('a' + rng() % 26)) + "\nEND";
        if (!ids.empty() && rng() % 3 != 0) in.id = ids[rng() % ids.size()];
        auto saved = save_note(**app, in);
        if (!saved) _exit(4);
        if (!in.id) ids.push_back(saved->meta.id);
    }
}

TEST(CrashTest, KilledSavesLeaveWholeFilesAndARebuildableIndex) {
    test::TempDir dir;
    DataPaths paths;
    paths.app_data = dir / "data";
    paths.documents_root = dir / "docs";
    std::mt19937 rng(7);
    size_t total_files = 0;
    for (int round = 0; round < 12; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) save_forever(paths, static_cast<unsigned>(round));
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + rng() % 140));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;

        std::set<std::string> file_ids;
        for (const auto& e : std::filesystem::directory_iterator(paths.notes())) {
            if (e.path().extension() != ".md") continue;
            auto note = read_note(e.path());
            ASSERT_TRUE(note.ok()) << e.path() << ": " << note.error().message();
            EXPECT_EQ(note->meta.id, e.path().stem().string());
            EXPECT_TRUE(note->body.ends_with("\nEND")) << e.path();
            file_ids.insert(note->meta.id);
        }
        auto index = NoteIndex::open(paths.index_file());
        ASSERT_TRUE(index.ok()) << index.error().message();
        std::ostringstream err;
        auto count = index->rebuild(paths.notes(), err);
        ASSERT_TRUE(count.ok()) << count.error().message();
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(*count, file_ids.size());
        std::set<std::string> indexed;
        auto rows = index->search("", {}, {});
        ASSERT_TRUE(rows.ok());
        for (const auto& row : *rows) indexed.insert(row.id);
        EXPECT_EQ(indexed, file_ids);
        total_files = file_ids.size();
    }
    EXPECT_GT(total_files, 0u);
}

}  // namespace
}  // namespace qn::notes
