// The streams the webview's scheme answers with. WebKit reads an answer in steps of 8 KiB,
// each step an asynchronous read on the main loop, and sends each step to the page as one
// message between its processes. A message over 4 KiB travels in a shared memory region of
// its own (made, mapped and closed on both sides), which costs many times the copy; but the
// page's process also does work per piece received that grows faster than their count (it
// copies its list of pieces as they arrive). So an answer up to kSmallAnswerBytes is given
// in steps of kSchemeStepBytes, each inside its message (command answers, the front end's
// files, most pictures), and a larger one in WebKit's full steps, the fewest pieces.
// Each step is cheap: text is handed over without a copy, embedded files are read in place,
// and a small file's segment answers a step at once, on the main loop, when its bytes are
// in the page cache (a read that never waits for the disk); a step whose bytes are still on
// the disk, and every step of a large file (which would otherwise hold the main loop for
// its whole length), is read on one of GIO's worker threads.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>

#include "util/open_file.h"

namespace qn::gtk {

// The step of a small answer: with the message's own fields it stays under the 4 KiB that
// WebKit sends inside a message.
inline constexpr uint64_t kSchemeStepBytes = 3840;
// The largest answer given in such steps.
inline constexpr uint64_t kSmallAnswerBytes = uint64_t{16} << 20;
// The most one read of a stream of `length` bytes gives (UINT64_MAX: what WebKit asks for).
uint64_t step_for(uint64_t length);

// A stream of the `length` bytes of `file` from `offset` (read by position from the file
// that was opened and checked, never opened again by name, never through a shared offset).
// A file that shrank meanwhile ends the stream early; a failed read is a stream error.
// The caller owns the returned reference. Any thread.
GInputStream* file_segment_stream(std::shared_ptr<OpenFile> file, uint64_t offset, uint64_t length);

// A stream over `text`, which it takes over without copying. The caller owns the returned
// reference. Any thread.
GInputStream* text_stream(std::string text);

// A stream over `size` bytes at `data`, which live as long as the program (the embedded
// front end). The caller owns the returned reference. Any thread.
GInputStream* static_stream(const unsigned char* data, size_t size);

}  // namespace qn::gtk
