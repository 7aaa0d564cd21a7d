// Shared pieces: strict JSON, ids, timestamps, atomic writes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <regex>
#include <set>

#include "support/temp_dir.h"
#include "util/atomic_file.h"
#include "util/ids.h"
#include "util/json.h"

namespace qn {
namespace {

// The same key in two different objects is allowed. A repeat within one object is refused, even
// inside an object in an array. Truncated input fails too.
TEST(Json, DuplicateKeysAreRefusedAtAnyDepth) {
    EXPECT_TRUE(parse_json_strict(R"({"a":1,"b":{"a":2}})").ok());
    EXPECT_FALSE(parse_json_strict(R"({"a":1,"a":2})").ok());
    EXPECT_FALSE(parse_json_strict(R"({"x":[{"k":1,"k":1}]})").ok());
    EXPECT_FALSE(parse_json_strict("{").ok());
}

TEST(Json, KeepsKeyOrder) {
    auto v = parse_json_strict(R"({"z":1,"a":2})");
    ASSERT_TRUE(v.ok());
    // Output keeps the parsed order, "z" before "a", and does not sort keys.
    EXPECT_EQ(to_json_text(*v), R"({"z":1,"a":2})");
}

TEST(Ids, UuidsAreVersion4LowerCaseAndDistinct) {
    // The third group must start with 4 and the fourth with 8, 9, a or b. Only lower-case hex
    // digits match.
    std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        auto id = new_uuid_v4();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    // A set of 200 means none of the 200 ids repeated.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Ids, TimestampsAreTwentyCharacterUtc) {
    using namespace std::chrono;
    EXPECT_EQ(format_timestamp(system_clock::time_point(seconds(1709647629))), "2024-03-05T14:07:09Z");
    // Twenty characters is the full form from a four-digit year through seconds plus the trailing
    // Z.
    EXPECT_EQ(now_timestamp().size(), 20u);
}

TEST(AtomicFile, ReplacesWholeAndLeavesNoTemporaryFiles) {
    test::TempDir dir;
    auto p = dir / "a.md";
    ASSERT_TRUE(write_file_atomic(p, "first").ok());
    ASSERT_TRUE(write_file_atomic(p, "second").ok());
    EXPECT_EQ(*read_file(p), "second");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    // After two writes the folder holds only the target, so no temporary sibling was left behind.
    EXPECT_EQ(entries, 1);
}

// Regular files of every size are read whole, by path and relative to an open folder;
// the size limit holds at its edge.
TEST(AtomicFile, RegularFilesAreReadWholeUpToTheLimit) {
    test::TempDir dir;
    // The open folder descriptor is what `read_regular_file_at` resolves names against. It is
    // closed at the end of the test.
    int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // Sizes cover empty, one byte, one below, at and above 65536, and a file several times that
    // size.
    for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{300001}}) {
        std::string text(size, '\0');
        // Letters step by 7 modulo 26 (i=0 'a', i=1 'h', i=4 'c'), so bytes read at the wrong
        // offset would not match.
        for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7) % 26);
        const std::string name = "f" + std::to_string(size) + ".md";
        ASSERT_TRUE(write_file_atomic(dir / name, text).ok());
        auto by_path = read_regular_file(dir / name);
        auto in_folder = read_regular_file_at(folder, name.c_str());
        ASSERT_TRUE(by_path.ok() && in_folder.ok()) << size;
        EXPECT_TRUE(*by_path == text) << size;
        EXPECT_TRUE(*in_folder == text) << size;
        // A limit equal to the size passes, so the limit is inclusive. One byte less is refused.
        // Size 0 skips the refusal because size - 1 would wrap around.
        RegularFileRules limit{size, nullptr};
        EXPECT_TRUE(read_regular_file_at(folder, name.c_str(), limit).ok()) << size;
        if (size > 0) {
            limit.max_bytes = size - 1;
            auto refused = read_regular_file_at(folder, name.c_str(), limit);
            ASSERT_FALSE(refused.ok()) << size;
            EXPECT_EQ(refused.error().message(), "The file is larger than " + size_text(size - 1) + ".");
        }
    }
    ::close(folder);
}

TEST(AtomicFile, ReportsTheSystemErrorAndKeepsTheOldFile) {
    test::TempDir dir;
    auto missing = dir / "no/such/folder/a.md";
    auto s = write_file_atomic(missing, "x");
    ASSERT_FALSE(s.ok());
    // `rfind` with position 0 only checks whether the message starts with this prefix.
    EXPECT_EQ(s.error().message().rfind("File system error: ", 0), 0u);
    auto r = read_file(dir / "absent");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message().find("No such file or directory"), std::string::npos);

    // A write that fails half-way (the process may not write files larger than 4 KB)
    // leaves the old file whole and no temporary file behind.
    auto p = dir / "a.md";
    ASSERT_TRUE(write_file_atomic(p, "the old text").ok());
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // With SIGXFSZ ignored, going past RLIMIT_FSIZE makes the write fail with EFBIG instead of
    // ending the process.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto big = write_file_atomic(p, std::string(64 * 1024, 'n'));
    // The limit and the handler are restored before any assert, because a failing ASSERT returns
    // early and would otherwise leave the process limited.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    ASSERT_FALSE(big.ok());
    EXPECT_EQ(big.error().message(), "File system error: " + os_error_text(EFBIG));
    EXPECT_EQ(*read_file(p), "the old text");
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"a.md"});
}

}  // namespace
}  // namespace qn
