// File segments and texts as GInputStreams for the webview's scheme (see scheme_streams.h).
#include "platform/gtk/scheme_streams.h"

#include <fcntl.h>
#include <sys/uio.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

// A GInputStream over bytes in memory (`bytes`) or a segment of an OpenFile (`file`), giving
// at most `step` bytes a read (see qn::gtk::step_for). GIO allows one operation at a time on
// a stream, so `pos` and `end` need no lock. An asynchronous read is answered at once from
// memory, or from the page cache when a small file's bytes are there (a read that must not
// wait); a read that would wait for the disk, and every read of a large file, goes to a
// worker thread.
struct QnSegmentStream {
    GInputStream parent_instance;
    GBytes* bytes;
    std::shared_ptr<qn::OpenFile>* file;
    guint64 pos;
    guint64 end;
    guint64 step;  // the most one read gives
};

struct QnSegmentStreamClass {
    GInputStreamClass parent_class;
};

G_DEFINE_TYPE(QnSegmentStream, qn_segment_stream, G_TYPE_INPUT_STREAM)

namespace {

// Whether the system can read without waiting for the disk (RWF_NOWAIT); cleared the first
// time it says it cannot.
std::atomic<bool> g_nowait_reads{true};

// What a read of the segment may ask for: at most a step, and what is left of it.
size_t wanted(const QnSegmentStream* self, gsize count) {
    return static_cast<size_t>(std::min<guint64>({count, self->end - self->pos, self->step}));
}

// A read of the bytes in memory.
long long read_memory(const QnSegmentStream* self, void* buffer, size_t want) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(self->bytes, &size));
    std::memcpy(buffer, data + self->pos, want);
    return static_cast<long long>(want);
}

// Takes a read's outcome into the segment: its count, or -1 with `error` set.
gssize settle(QnSegmentStream* self, long long got, int code, GError** error) {
    if (got < 0) {
        g_set_error(error, G_IO_ERROR, g_io_error_from_errno(code), "The file could not be read: %s",
                    std::strerror(code));
        return -1;
    }
    if (got == 0) self->end = self->pos;  // the file is shorter now: the segment ends here
    self->pos += static_cast<guint64>(got);
    return static_cast<gssize>(got);
}

// A read of bytes that are already in memory, or nullopt when it would wait for the disk.
std::optional<long long> read_without_waiting(const QnSegmentStream* self, void* buffer, size_t want, int& code) {
#ifdef RWF_NOWAIT
    if (!g_nowait_reads.load(std::memory_order_relaxed)) return std::nullopt;
    iovec iov{buffer, want};
    for (;;) {
        ssize_t n = ::preadv2((*self->file)->fd(), &iov, 1, static_cast<off_t>(self->pos), RWF_NOWAIT);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        if (errno == EAGAIN) return std::nullopt;
        if (errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS) {
            g_nowait_reads.store(false, std::memory_order_relaxed);
            return std::nullopt;
        }
        code = errno;
        return -1;
    }
#else
    (void)self, (void)buffer, (void)want, (void)code;
    return std::nullopt;
#endif
}

}  // namespace

static gssize qn_segment_stream_read(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable,
                                     GError** error) {
    auto* self = reinterpret_cast<QnSegmentStream*>(stream);
    if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
    const size_t want = wanted(self, count);
    if (want == 0) return 0;
    if (self->bytes) return settle(self, read_memory(self, buffer, want), 0, error);
    long long got = (*self->file)->read_at(self->pos, static_cast<char*>(buffer), want);
    return settle(self, got, got < 0 ? errno : 0, error);
}

struct ReadJob {
    void* buffer;
    gsize count;
};

static void qn_segment_stream_read_async(GInputStream* stream, void* buffer, gsize count, int io_priority,
                                         GCancellable* cancellable, GAsyncReadyCallback callback,
                                         gpointer user_data) {
    auto* self = reinterpret_cast<QnSegmentStream*>(stream);
    GTask* task = g_task_new(stream, cancellable, callback, user_data);
    g_task_set_priority(task, io_priority);
    GError* error = nullptr;
    if (g_cancellable_set_error_if_cancelled(cancellable, &error)) {
        g_task_return_error(task, error);
        g_object_unref(task);
        return;
    }
    const size_t want = wanted(self, count);
    int code = 0;
    // A large file is read on a worker step by step, which leaves the main loop free between
    // steps (drawing the window has a lower priority than a finished read).
    const bool large_file = !self->bytes && self->step == G_MAXUINT64;
    std::optional<long long> now = want == 0     ? std::optional<long long>(0)
                                   : self->bytes ? std::optional<long long>(read_memory(self, buffer, want))
                                   : large_file  ? std::nullopt
                                                 : read_without_waiting(self, buffer, want, code);
    if (now) {
        gssize n = settle(self, *now, code, &error);
        if (n < 0)
            g_task_return_error(task, error);
        else
            g_task_return_int(task, n);
        g_object_unref(task);
        return;
    }
    // The bytes are on the disk: read them on a worker (the system reads ahead meanwhile).
    g_task_set_task_data(task, new ReadJob{buffer, count}, [](gpointer p) { delete static_cast<ReadJob*>(p); });
    g_task_run_in_thread(task, [](GTask* t, gpointer source, gpointer data, GCancellable* c) {
        auto* job = static_cast<ReadJob*>(data);
        GError* e = nullptr;
        gssize n = qn_segment_stream_read(G_INPUT_STREAM(source), job->buffer, job->count, c, &e);
        if (n < 0)
            g_task_return_error(t, e);
        else
            g_task_return_int(t, n);
    });
    g_object_unref(task);
}

static gssize qn_segment_stream_read_finish(GInputStream*, GAsyncResult* result, GError** error) {
    return g_task_propagate_int(G_TASK(result), error);
}

static void qn_segment_stream_finalize(GObject* object) {
    auto* self = reinterpret_cast<QnSegmentStream*>(object);
    delete self->file;
    self->file = nullptr;
    if (self->bytes) g_bytes_unref(self->bytes);
    self->bytes = nullptr;
    G_OBJECT_CLASS(qn_segment_stream_parent_class)->finalize(object);
}

static void qn_segment_stream_class_init(QnSegmentStreamClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = qn_segment_stream_finalize;
    G_INPUT_STREAM_CLASS(klass)->read_fn = qn_segment_stream_read;
    G_INPUT_STREAM_CLASS(klass)->read_async = qn_segment_stream_read_async;
    G_INPUT_STREAM_CLASS(klass)->read_finish = qn_segment_stream_read_finish;
}

static void qn_segment_stream_init(QnSegmentStream* self) {
    self->bytes = nullptr;
    self->file = nullptr;
    self->pos = 0;
    self->end = 0;
    self->step = G_MAXUINT64;
}

namespace qn::gtk {

uint64_t step_for(uint64_t length) { return length <= kSmallAnswerBytes ? kSchemeStepBytes : UINT64_MAX; }

GInputStream* file_segment_stream(std::shared_ptr<OpenFile> file, uint64_t offset, uint64_t length) {
    // The segment is read front to back: the system may read further ahead.
    (void)::posix_fadvise(file->fd(), static_cast<off_t>(offset), static_cast<off_t>(length), POSIX_FADV_SEQUENTIAL);
    auto* segment = static_cast<QnSegmentStream*>(g_object_new(qn_segment_stream_get_type(), nullptr));
    segment->file = new std::shared_ptr<OpenFile>(std::move(file));
    segment->pos = offset;
    segment->end = offset + length;
    segment->step = step_for(length);
    return G_INPUT_STREAM(segment);
}

namespace {

// A stream over all of `bytes`, which it takes over.
GInputStream* memory_stream(GBytes* bytes) {
    auto* stream = static_cast<QnSegmentStream*>(g_object_new(qn_segment_stream_get_type(), nullptr));
    stream->bytes = bytes;
    stream->pos = 0;
    stream->end = g_bytes_get_size(bytes);
    stream->step = step_for(stream->end);
    return G_INPUT_STREAM(stream);
}

}  // namespace

GInputStream* text_stream(std::string text) {
    auto* owned = new std::string(std::move(text));
    return memory_stream(g_bytes_new_with_free_func(owned->data(), owned->size(),
                                                    [](gpointer p) { delete static_cast<std::string*>(p); }, owned));
}

GInputStream* static_stream(const unsigned char* data, size_t size) {
    return memory_stream(g_bytes_new_static(data, size));
}

}  // namespace qn::gtk
