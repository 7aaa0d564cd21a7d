// File segments and texts as GInputStreams for the webview's scheme (see scheme_streams.h).
#include "platform/gtk/scheme_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// A GInputStream over a segment of an OpenFile. GIO allows one operation at a time on a
// stream, so `pos` needs no lock; asynchronous reads run `read_fn` on a worker thread.
struct QnSegmentStream {
    GInputStream parent_instance;
    std::shared_ptr<qn::OpenFile>* file;
    guint64 pos;
    guint64 end;
};

struct QnSegmentStreamClass {
    GInputStreamClass parent_class;
};

G_DEFINE_TYPE(QnSegmentStream, qn_segment_stream, G_TYPE_INPUT_STREAM)

static gssize qn_segment_stream_read(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable,
                                     GError** error) {
    auto* self = reinterpret_cast<QnSegmentStream*>(stream);
    if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
    const guint64 left = self->end - self->pos;
    const size_t want = static_cast<size_t>(std::min<guint64>(count, left));
    if (want == 0) return 0;
    long long got = (*self->file)->read_at(self->pos, static_cast<char*>(buffer), want);
    if (got < 0) {
        int code = errno;
        g_set_error(error, G_IO_ERROR, g_io_error_from_errno(code), "The file could not be read: %s",
                    std::strerror(code));
        return -1;
    }
    if (got == 0) self->end = self->pos;  // the file is shorter now: the segment ends here
    self->pos += static_cast<guint64>(got);
    return static_cast<gssize>(got);
}

static void qn_segment_stream_finalize(GObject* object) {
    auto* self = reinterpret_cast<QnSegmentStream*>(object);
    delete self->file;
    self->file = nullptr;
    G_OBJECT_CLASS(qn_segment_stream_parent_class)->finalize(object);
}

static void qn_segment_stream_class_init(QnSegmentStreamClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = qn_segment_stream_finalize;
    G_INPUT_STREAM_CLASS(klass)->read_fn = qn_segment_stream_read;
}

static void qn_segment_stream_init(QnSegmentStream* self) {
    self->file = nullptr;
    self->pos = 0;
    self->end = 0;
}

namespace qn::gtk {

GInputStream* file_segment_stream(std::shared_ptr<OpenFile> file, uint64_t offset, uint64_t length) {
    auto* segment = static_cast<QnSegmentStream*>(g_object_new(qn_segment_stream_get_type(), nullptr));
    segment->file = new std::shared_ptr<OpenFile>(std::move(file));
    segment->pos = offset;
    segment->end = offset + length;
    // Reads from the page come 8 KiB at a time; the buffer answers them from blocks read
    // on a worker (a request larger than the buffer goes to the file directly).
    const gsize block = static_cast<gsize>(std::clamp<uint64_t>(length, 1, kFileBlockBytes));
    GInputStream* buffered = g_buffered_input_stream_new_sized(G_INPUT_STREAM(segment), block);
    g_object_unref(segment);
    return buffered;
}

GInputStream* text_stream(std::string text) {
    auto* owned = new std::string(std::move(text));
    GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                               [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    return stream;
}

}  // namespace qn::gtk
