// The text recognition command, ocr_image.
#pragma once

#include "commands/registry.h"

namespace qn::commands {

struct OcrImageArgs {
    std::vector<uint8_t> data;
    static OcrImageArgs decode(const ArgReader& r) { return {r.bytes("data")}; }
};

// Recognises the picture in a worker process and answers the lines. Worker pool.
Result<Json> ocr_image(CommandContext& ctx, OcrImageArgs args);

}  // namespace qn::commands
