// The frontmatter writer and reader: any frontmatter and body, written, read back the same,
// by both readers.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "notes/note.h"

// Fills every Frontmatter field and the body from the input, then checks three round trips; any
// mismatch aborts so the fuzzer records a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qn::notes;
    FuzzedDataProvider in(data, size);
    // Each text field is at most 64 bytes, and there are 0 to 4 tags; the body takes all remaining
    // bytes.
    auto text = [&] { return in.ConsumeRandomLengthString(64); };
    Frontmatter m;
    m.id = text();
    m.title = text();
    m.subject = text();
    for (size_t i = 0, n = in.ConsumeIntegralInRange<size_t>(0, 4); i < n; ++i) m.tags.push_back(text());
    m.kind = text();
    m.folder = text();
    m.language = text();
    m.font = text();
    m.favorite = in.ConsumeBool();
    m.pinned = in.ConsumeBool();
    m.position = in.ConsumeIntegral<int64_t>();
    m.wrap = in.ConsumeBool();
    m.preview = in.ConsumeBool();
    m.sidebar = text();
    m.cursor = in.ConsumeIntegral<uint64_t>();
    m.last_page = text();
    m.created_at = text();
    m.updated_at = text();
    const std::string body = in.ConsumeRemainingBytesAsString();

    auto written = serialize_note(m, body);
    // A refused note ends the input with no further checks.
    if (!written) return 0;  // refused (text that is not UTF-8): nothing is written
    auto back = parse_note(*written, "/notes/fuzz.md");
    // The full note must parse back to equal frontmatter and a byte-identical body.
    if (!back || !(back->meta == m) || back->body != body) std::abort();
    // The frontmatter text alone must decode to `m` by both the fast reader and the YAML reader.
    const std::string yaml = write_frontmatter(m);
    auto fast = detail::parse_frontmatter_fast(yaml);
    if (!fast || !(*fast == m)) std::abort();
    auto slow = detail::parse_frontmatter_yaml(yaml);
    if (!slow || !(*slow == m)) std::abort();
    return 0;
}
