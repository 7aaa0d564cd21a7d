// The updater's reply readers on any bytes: a release or an error text, or nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "updater/updater.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qn;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    auto release = updater::parse_release(body);
    if (release && release->url) (void)updater::download_address_ok(*release->url, "example.org");
    (void)updater::parse_api_error(body);
    return 0;
}
