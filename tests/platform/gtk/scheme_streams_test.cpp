// The scheme's answer streams, read the way WebKit reads them: asynchronous reads of 8 KiB
// on a main loop until the end. File segments cross the 1 MiB blocks they are read in,
// keep reading the file that was opened when its name is replaced, and end early (without
// an error) when the file shrinks; text streams hand over long texts whole.
#include "platform/gtk/scheme_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace qn::gtk {
namespace {

namespace fs = std::filesystem;

struct Drain {
    GMainLoop* loop = nullptr;
    std::string out;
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
        d->out.append(d->buf, static_cast<size_t>(n));
        read_next(G_INPUT_STREAM(source), d);
    }
}

void read_next(GInputStream* stream, Drain* d) {
    g_input_stream_read_async(stream, d->buf, sizeof d->buf, G_PRIORITY_DEFAULT, nullptr, on_read, d);
}

// Everything the stream gives, read as WebKit does; "ERROR …" when a read failed.
// `between` runs once after the first read, while the stream is open.
std::string drain(GInputStream* stream, const std::function<void()>& between = {}) {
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

TEST(SchemeStreams, FileSegmentsGiveExactlyTheirBytes) {
    test::TempDir dir;
    const size_t size = 3 * kFileBlockBytes + 12345;
    const std::string content = pattern(size);
    test::write_text(dir.path() / "big.bin", content);
    struct Case {
        uint64_t offset, length;
    } cases[] = {
        {0, size},                                  // the whole file, several blocks
        {kFileBlockBytes - 5, 10},                  // across a block boundary
        {1, 3},                                     // a few bytes in the middle
        {size - 7, 7},                              // the end
        {123457, 2 * kFileBlockBytes + 999},        // long, unaligned
        {size / 2, 0},                              // nothing
    };
    for (const auto& c : cases) {
        auto got = drain(file_segment_stream(open_file(dir.path() / "big.bin"), c.offset, c.length));
        ASSERT_EQ(got.size(), c.length) << c.offset << "+" << c.length;
        EXPECT_TRUE(got == content.substr(c.offset, c.length)) << c.offset << "+" << c.length;
    }
}

TEST(SchemeStreams, AFileSegmentReadsTheOpenedFileWhateverTheNameHoldsLater) {
    test::TempDir dir;
    const fs::path file = dir.path() / "clip.mp4";
    const std::string original = pattern(2 * kFileBlockBytes + 100);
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
    const std::string original = pattern(3 * kFileBlockBytes);
    test::write_text(file, original);
    auto got = drain(file_segment_stream(open_file(file), 0, original.size()),
                     [&] { ASSERT_EQ(::truncate(file.c_str(), 5000), 0); });
    EXPECT_LE(got.size(), kFileBlockBytes + 8192);
    EXPECT_TRUE(got == original.substr(0, got.size()));
}

TEST(SchemeStreams, TextStreamsHandOverLongTextsWhole) {
    for (size_t n : {size_t{0}, size_t{5}, size_t{5} << 20}) {
        std::string text = pattern(n);
        auto got = drain(text_stream(text));
        EXPECT_TRUE(got == text) << n;
    }
}

}  // namespace
}  // namespace qn::gtk
