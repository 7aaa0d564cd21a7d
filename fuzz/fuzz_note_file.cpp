// The note file reader on any bytes: parsing never throws or crashes, and where the direct
// reader of the writer's forms answers, the YAML reader answers the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "notes/note.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qn::notes;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto note = parse_note(text, "/notes/fuzz.md");
    auto meta = parse_note_frontmatter(text);
    if (note.ok() != meta.ok()) std::abort();
    if (note && !(note->meta == *meta)) std::abort();
    // The same bytes taken as the YAML block alone.
    auto fast = detail::parse_frontmatter_fast(text);
    if (fast) {
        auto yaml = detail::parse_frontmatter_yaml(text);
        if (!yaml || !(*yaml == *fast)) std::abort();
    }
    return 0;
}
