// The Recycle Bin's tombstone reader: any text either gives nothing or a tombstone that
// writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "trash/trash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qn::trash;
    auto t = decode_tombstone(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!t) return 0;
    auto again = decode_tombstone(encode_tombstone(*t));
    if (!again || again->deleted_at != t->deleted_at || again->group != t->group ||
        again->original != t->original || again->file != t->file) {
        std::abort();
    }
    (void)parse_rfc3339(t->deleted_at);
    (void)normalize_asset_path(t->original);
    return 0;
}
