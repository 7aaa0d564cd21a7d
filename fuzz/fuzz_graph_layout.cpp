// The graph layout: what the save accepts reads as JSON, and the file written is read back
// byte for byte.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "notes/links.h"
#include "util/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qn;
    static const std::string file = [] {
        char dir[] = "/tmp/qn-fuzz-layout-XXXXXX";
        if (!::mkdtemp(dir)) std::abort();
        return std::string(dir) + "/graph-layout.json";
    }();
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    Status saved = notes::save_graph_layout(file, json);
    if (!saved) return 0;
    auto back = notes::load_graph_layout(file);
    if (!back || *back != json) std::abort();
    // What the save accepted reads as JSON (a key named twice included).
    if (!json.empty()) {
        try {
            (void)Json::parse(json);
        } catch (...) {
            std::abort();
        }
    }
    return 0;
}
