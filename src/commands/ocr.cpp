// ocr_image over the recognition worker.
#include "commands/ocr.h"

#include "ocr/ocr.h"

namespace qn::commands {

Result<Json> ocr_image(CommandContext&, OcrImageArgs args) {
    static const ocr::OcrOptions options = ocr::default_options();
    QN_TRY(auto lines, ocr::recognize(args.data, options));
    return ocr::lines_to_json(lines);
}

}  // namespace qn::commands
