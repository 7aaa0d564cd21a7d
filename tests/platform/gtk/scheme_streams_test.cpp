// The scheme's answer streams, read the way WebKit reads them: asynchronous reads of 8 KiB
// on a main loop until the end, never more than fits inside one of WebKit's messages a
// step. File segments give exactly their bytes wherever they start
// and end, keep reading the file that was opened when its name is replaced, and end early (without
// an error) when the file shrinks; text streams hand over long texts whole.
#include "platform/gtk/scheme_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "support/temp_dir.h"

namespace qn::gtk {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMiB = uint64_t{1} << 20;

struct Drain {
    GMainLoop* loop = nullptr;
    std::string out;
    uint64_t largest = 0;  // the largest step
    char buf[8192];
    std::string error;
};

void read_next(GInputStream* stream, Drain* d);

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    auto* d = static_cast<Drain*>(data);
    GError* error = nullptr;
    gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
    if (n < 0) {
        d->error = error ? error->message : "unknown";
        g_clear_error(&error);
        g_main_loop_quit(d->loop);
    } else if (n == 0) {
        g_main_loop_quit(d->loop);
    } else {
        d->largest = std::max(d->largest, static_cast<uint64_t>(n));
        d->out.append(d->buf, static_cast<size_t>(n));
        read_next(G_INPUT_STREAM(source), d);
    }
}

void read_next(GInputStream* stream, Drain* d) {
    g_input_stream_read_async(stream, d->buf, sizeof d->buf, G_PRIORITY_DEFAULT, nullptr, on_read, d);
}

// Everything the stream gives, read as WebKit does; "ERROR …" when a read failed.
// `between` runs once after the first read, while the stream is open.
std::string drain(GInputStream* stream, const std::function<void()>& between = {}, uint64_t* largest = nullptr) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    Drain d;
    d.loop = g_main_loop_new(context, FALSE);
    if (between) {
        gssize n = g_input_stream_read(stream, d.buf, sizeof d.buf, nullptr, nullptr);
        if (n > 0) d.out.append(d.buf, static_cast<size_t>(n));
        between();
    }
    read_next(stream, &d);
    g_main_loop_run(d.loop);
    // A small answer's every step fits inside one of WebKit's messages.
    if (d.out.size() <= kSmallAnswerBytes) {
        EXPECT_LE(d.largest, kSchemeStepBytes) << d.out.size();
    }
    if (largest) *largest = d.largest;
    g_main_loop_unref(d.loop);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    g_object_unref(stream);
    return d.error.empty() ? d.out : "ERROR " + d.error;
}

std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 7919) & 0xff);
    return s;
}

std::shared_ptr<OpenFile> open_file(const fs::path& p) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << p;
    return std::make_shared<OpenFile>(fd);
}

// Writes the file's pages out and asks the system to forget them.
void drop_from_page_cache(const fs::path& p) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << p;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

TEST(SchemeStreams, FileSegmentsGiveExactlyTheirBytes) {
    test::TempDir dir;
    const size_t size = kSmallAnswerBytes + 3 * kMiB + 12345;
    const std::string content = pattern(size);
    test::write_text(dir.path() / "big.bin", content);
    struct Case {
        uint64_t offset, length;
    } cases[] = {
        {0, size},                        // the whole file, a large answer (read on a worker)
        {kMiB - 5, 10},                   // a few bytes across a MiB
        {1, 3},                           // a few bytes in the middle
        {size - 7, 7},                    // the end
        {123457, 2 * kMiB + 999},         // long, unaligned, a small answer
        {size - kSmallAnswerBytes, kSmallAnswerBytes},  // the largest small answer
        {size / 2, 0},                    // nothing
    };
    // Read from the page cache, and again with the file's pages dropped from it first (the
    // reads that would wait for the disk go to a worker).
    for (bool cached : {true, false}) {
        for (const auto& c : cases) {
            if (!cached) drop_from_page_cache(dir.path() / "big.bin");
            auto got = drain(file_segment_stream(open_file(dir.path() / "big.bin"), c.offset, c.length));
            ASSERT_EQ(got.size(), c.length) << c.offset << "+" << c.length << (cached ? "" : " uncached");
            EXPECT_TRUE(got == content.substr(c.offset, c.length)) << c.offset << "+" << c.length;
        }
    }
}

TEST(SchemeStreams, AFileSegmentReadsTheOpenedFileWhateverTheNameHoldsLater) {
    test::TempDir dir;
    const fs::path file = dir.path() / "clip.mp4";
    const std::string original = pattern(2 * kMiB + 100);
    test::write_text(file, original);
    test::write_text(dir.path() / "secret.txt", std::string(original.size(), 's'));
    auto got = drain(file_segment_stream(open_file(file), 0, original.size()), [&] {
        fs::remove(file);
        fs::create_symlink(dir.path() / "secret.txt", file);
    });
    EXPECT_TRUE(got == original);
}

TEST(SchemeStreams, AFileThatShrinksEndsItsSegmentEarly) {
    test::TempDir dir;
    const fs::path file = dir.path() / "clip.mp4";
    const std::string original = pattern(3 * kMiB);
    test::write_text(file, original);
    auto got = drain(file_segment_stream(open_file(file), 0, original.size()),
                     [&] { ASSERT_EQ(::truncate(file.c_str(), 5000), 0); });
    EXPECT_LE(got.size(), kMiB + 8192);
    EXPECT_TRUE(got == original.substr(0, got.size()));
}

TEST(SchemeStreams, TextAndEmbeddedStreamsHandOverLongTextsWhole) {
    for (size_t n : {size_t{0}, size_t{5}, size_t{kSchemeStepBytes}, size_t{kSchemeStepBytes + 1}, size_t{5} << 20,
                     size_t{kSmallAnswerBytes + 1}}) {
        std::string text = pattern(n);
        uint64_t largest = 0;
        EXPECT_TRUE(drain(text_stream(text), {}, &largest) == text) << n;
        // A larger answer goes in WebKit's own steps (fewer pieces for the page).
        if (n > kSmallAnswerBytes) {
            EXPECT_EQ(largest, 8192u);
        }
        EXPECT_TRUE(drain(static_stream(reinterpret_cast<const unsigned char*>(text.data()), text.size())) == text)
            << n;
    }
}

}  // namespace
}  // namespace qn::gtk
