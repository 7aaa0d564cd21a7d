// The streams the webview's scheme answers with. WebKit reads an answer in steps of 8 KiB,
// each step an asynchronous read on the main loop; these streams make each step cheap:
// text is handed over without a copy, and a file segment is read by position in large
// blocks on GIO's worker threads, so most steps are served from memory instead of sending
// one worker round trip per 8 KiB.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>

#include "util/open_file.h"

namespace qn::gtk {

// The largest block a file segment stream reads at once.
inline constexpr uint64_t kFileBlockBytes = uint64_t{1} << 20;

// A stream of the `length` bytes of `file` from `offset` (read by position from the file
// that was opened and checked, never opened again by name, never through a shared offset).
// A file that shrank meanwhile ends the stream early; a failed read is a stream error.
// The caller owns the returned reference. Any thread.
GInputStream* file_segment_stream(std::shared_ptr<OpenFile> file, uint64_t offset, uint64_t length);

// A stream over `text`, which it takes over without copying. The caller owns the returned
// reference. Any thread.
GInputStream* text_stream(std::string text);

}  // namespace qn::gtk
