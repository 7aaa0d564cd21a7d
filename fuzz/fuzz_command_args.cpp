// The arguments of every command: any JSON text is read by the strict reader, and an
// object is decoded by the argument reader of each command in the registry. A refusal is
// an ArgError; anything else thrown, or a crash, is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/registry.h"
#include "util/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qn;
    auto parsed = parse_json_strict(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed || !parsed->is_object()) return 0;
    for (const CommandSpec& spec : command_table()) {
        if (!spec.check_args) continue;
        try {
            spec.check_args(*parsed);
        } catch (const ArgError&) {
        }
    }
    return 0;
}
